#include "platform/environment.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace brevano {

// Read in UTF-16: the narrow environment holds the ANSI code page only.
std::string environment_value(const char* name) {
    const std::wstring wide_name = win32::to_wide(name);
    DWORD n = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (n == 0) return "";
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(wide_name.c_str(), &value[0], n);
    return n > 0 && n < value.size() ? win32::to_utf8(value.data(), n) : "";
}

}  // namespace brevano
