/*
 * Windows forms of library and file helpers. Paths get back slashes before they reach the system,
 * and file times are copied by reading all three through one handle, then writing them through
 * another.
 */
#include "platform/library_file_access.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace brevano {

std::string native_file_name(const std::string& path) {
    std::string name = path;
    // Only '/' changes: "a/b\c" becomes "a\b\c", and the case or doubled slashes stay as they are.
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The Windows distribution ships zlib and minizip beside the program, and
// start-up insists on them there, as the product always has.
std::string compression_library_file() { return "kk_zlib.dll"; }

bool compression_library_is_separate() { return true; }

bool copy_file_times(const std::string& from, const std::string& to) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Backup semantics let the same call open a folder, so folder times copy too. The source
    // handle is closed before the target is opened.
    HANDLE source = CreateFileW(win32::wide_path(native_file_name(from)).c_str(), FILE_READ_ATTRIBUTES, share, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (source == INVALID_HANDLE_VALUE) return false;
    FILETIME created, accessed, written;
    bool ok = GetFileTime(source, &created, &accessed, &written) != 0;
    CloseHandle(source);
    if (!ok) return false;
    HANDLE target = CreateFileW(win32::wide_path(native_file_name(to)).c_str(), FILE_WRITE_ATTRIBUTES, share, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) return false;
    ok = SetFileTime(target, &created, &accessed, &written) != 0;
    CloseHandle(target);
    return ok;
}

}  // namespace brevano
