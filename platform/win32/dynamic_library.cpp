#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace brevano {

bool dynamic_library::open(const std::string& file_name) {
    close();
    // A missing file is a result for the caller, not a box of the system's.
    UINT previous = GetErrorMode();
    SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handle_ = reinterpret_cast<void*>(LoadLibraryW(win32::to_wide(file_name).c_str()));
    SetErrorMode(previous);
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
