#include "platform/standard_input.h"

#include <windows.h>

namespace brevano {

// ReadFile on the handle itself: the C library's stdin would translate line
// ends and stop at a Ctrl+Z byte, which a list of names may hold.
int read_standard_input(char* buffer, int n) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    if (ReadFile(in, buffer, static_cast<DWORD>(n), &got, nullptr)) return static_cast<int>(got);
    // the writing end of a pipe closed: the input ended
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

}  // namespace brevano
