#include "platform/program_path.h"

#include <windows.h>

namespace brevano {

bool program_path(std::string& out) {
    char buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return false;
    out.assign(buffer, n);
    return true;
}

}  // namespace brevano
