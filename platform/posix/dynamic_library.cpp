/*
 * Wraps dlopen, dlsym and dlclose around one handle; symbol answers null when nothing is open.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace brevano {

bool dynamic_library::open(const std::string& file_name) {
    close();
    // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here.
    handle_ = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void dynamic_library::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* dynamic_library::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace brevano
