/*
 * Sets a file's or folder's last-write time on Windows from seconds since 1970.
 */
#include "tests/support/file_times.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace brevano::test {

bool set_modification_time(const std::string& path, long long t) {
    // only backup semantics open a folder; the path is UTF-8
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // FILETIME counts 100-nanosecond steps from 1601, and the added constant is that epoch's
    // offset, so t = 1 gives 116444736010000000.
    unsigned long long steps = static_cast<unsigned long long>(t * 10000000LL + 116444736000000000LL);
    FILETIME written{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    // Null creation and access times stay as they are.
    bool ok = SetFileTime(h, nullptr, nullptr, &written) != 0;
    CloseHandle(h);
    return ok;
}

}  // namespace brevano::test
