#include "platform/dynamic_library.h"

#include <windows.h>

namespace brevano {

bool dynamic_library::open(const std::string& file_name) {
    close();
    handle_ = reinterpret_cast<void*>(LoadLibraryA(file_name.c_str()));
    return handle_ != nullptr;
}

void dynamic_library::close() {
    if (handle_) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

void* dynamic_library::symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name))
                   : nullptr;
}

}  // namespace brevano
