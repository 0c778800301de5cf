/*
 * Thin wrappers over the Win32 file calls: paths pass through wide_path, and text results come
 * back as UTF-8. The opaque handle carries a Win32 HANDLE by reinterpret_cast both ways, so a
 * handle from open_file is closed with close_file, and invalid_handle stands for a failed open.
 * Seek and file_size report -1 on failure, and most path-taking calls refuse an empty path before
 * asking the system.
 */
#include "platform/os_calls.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

#include <algorithm>
#include <vector>

namespace brevano {
namespace os {

namespace {

HANDLE to_native(handle h) { return reinterpret_cast<HANDLE>(h); }

// WriteFile takes a 32-bit count, so the buffer goes out in pieces of at most 1 GiB: a 3 GiB
// buffer takes three calls. A call that succeeds yet writes nothing counts as a failure, so the
// loop cannot spin, and written always holds the bytes that did go out.
bool write_all(HANDLE h, const char* p, std::size_t n, std::size_t& written) {
    written = 0;
    while (written < n) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - written, 1u << 30));
        DWORD w = 0;
        if (!WriteFile(h, p + written, chunk, &w, nullptr) || w == 0) return false;
        written += w;
    }
    return true;
}

}  // namespace

handle open_file(const std::string& path, const open_request& request) {
    DWORD access = 0, share = FILE_SHARE_READ;
    switch (request.access) {
    case file_access::none: break;
    case file_access::read: access = GENERIC_READ; break;
    case file_access::write:
        access = GENERIC_WRITE;
        share = FILE_SHARE_WRITE;
        break;
    case file_access::read_write:
        access = GENERIC_READ | GENERIC_WRITE;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }
    // create_or_truncate empties an existing file, and open_or_create keeps its contents. Any
    // other disposition fails on a missing file.
    DWORD disposition = request.disposition == file_disposition::create_or_truncate ? CREATE_ALWAYS
                      : request.disposition == file_disposition::open_or_create ? OPEN_ALWAYS
                                                                                 : OPEN_EXISTING;
    // Only backup semantics open a folder, for its attributes and times.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (request.allow_folder ? FILE_FLAG_BACKUP_SEMANTICS : 0);
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return invalid_handle;
    LARGE_INTEGER zero{};
    // Opens meant for appending move to the end once, here. On failure the handle is closed so
    // nothing leaks, and the caller sees only invalid_handle.
    if (request.to_end && !SetFilePointerEx(h, zero, nullptr, FILE_END)) {
        CloseHandle(h);
        return invalid_handle;
    }
    return reinterpret_cast<handle>(h);
}

bool close_file(handle h) {
    if (h == invalid_handle) return true;
    return CloseHandle(to_native(h)) != 0;
}

int read_file(handle h, void* buffer, int n) {
    if (n <= 0) return 0;
    DWORD r = 0;
    if (ReadFile(to_native(h), buffer, static_cast<DWORD>(n), &r, nullptr))
        return static_cast<int>(r);
    // A failed read maps the system error to a small negative code. Any error not listed yields 0,
    // as a read at end of file does.
    switch (GetLastError()) {
    case ERROR_NOT_ENOUGH_MEMORY: return -7;
    case ERROR_HANDLE_EOF: return -1;
    case ERROR_BROKEN_PIPE: return -5;
    case ERROR_INSUFFICIENT_BUFFER: return -4;
    case ERROR_MORE_DATA: return -3;
    case ERROR_OPERATION_ABORTED: return -8;
    case ERROR_IO_PENDING: return -2;
    case ERROR_INVALID_USER_BUFFER: return -6;
    default: return 0;
    }
}

int write_file(handle h, const void* buffer, int n) {
    // The result is the count written before any failure, so a count below n is how a caller
    // learns that the write stopped.
    if (h == invalid_handle || n <= 0) return 0;
    std::size_t written;
    write_all(to_native(h), static_cast<const char*>(buffer), static_cast<std::size_t>(n), written);
    return static_cast<int>(written);
}

std::int64_t seek(handle h, std::int64_t distance, seek_origin origin) {
    if (h == invalid_handle) return -1;
    DWORD method = origin == seek_origin::begin ? FILE_BEGIN
                 : origin == seek_origin::current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER move, position;
    move.QuadPart = distance;
    // The returned position counts from the start of the file, so seek(h, 0, seek_origin::current)
    // gives the current offset without moving.
    if (!SetFilePointerEx(to_native(h), move, &position, method)) return -1;
    return position.QuadPart;
}

std::int64_t file_size(handle h) {
    BY_HANDLE_FILE_INFORMATION info;
    if (h == invalid_handle || !GetFileInformationByHandle(to_native(h), &info)) return -1;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                     info.nFileSizeLow);
}

bool write_stdout(const void* bytes, std::size_t n) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    if (win32::is_console(out)) return win32::write_console(out, static_cast<const char*>(bytes), n);
    std::size_t written;
    return write_all(out, static_cast<const char*>(bytes), n, written);
}

bool module_file_name(std::string& out) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A full buffer means the name was cut off. The buffer then doubles from MAX_PATH, 260 up
        // to 33280 characters, and the call gives up after that size is also filled.
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return false;
        if (n < buffer.size()) {
            out = win32::to_utf8(buffer.data(), n);
            return true;
        }
        if (buffer.size() >= 32768) return false;
        buffer.resize(buffer.size() * 2);
    }
}

bool current_directory(std::string& out) {
    // The first call returns the size needed including the terminator, the second the length
    // without it. A length that still fills the buffer means the directory changed between the
    // calls.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return false;
    std::wstring buffer(n, L'\0');
    n = GetCurrentDirectoryW(n, &buffer[0]);
    if (n == 0 || n >= buffer.size()) return false;
    out = win32::to_utf8(buffer.data(), n);
    return true;
}

bool resolved_path(const std::string& path, std::string& out) {
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // the path the system reached the file by, links and junctions followed
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, &buffer[0], static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    // A too-small buffer makes the call return the size needed with the terminator, so one resize
    // to n + 1 is enough unless the path changes in between.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, &buffer[0], static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= buffer.size()) return false;
    out = win32::to_utf8(buffer.data(), n);
    return true;
}

bool set_current_directory(const std::string& path) {
    return !path.empty() && SetCurrentDirectoryW(win32::wide_path(path).c_str()) != 0;
}

bool temp_folder(std::string& out) {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return false;
    out = win32::to_utf8(buffer, n);
    if (out.back() != '\\') out += '\\';
    return true;
}

bool create_temp_file(std::string& out) {
    std::string folder;
    if (!temp_folder(folder)) return false;
    // GetTempFileNameW creates the file itself, and only as a new file.
    wchar_t name[MAX_PATH];
    // An empty prefix and unique number 0 let the system pick the name, so the empty file exists
    // on return and is the caller's to delete.
    if (GetTempFileNameW(win32::to_wide(folder).c_str(), L"", 0, name) == 0) return false;
    out = win32::to_utf8(name);
    return true;
}

bool create_directory(const std::string& path) {
    return !path.empty() && CreateDirectoryW(win32::wide_path(path).c_str(), nullptr) != 0;
}

bool delete_file(const std::string& path) {
    return !path.empty() && DeleteFileW(win32::wide_path(path).c_str()) != 0;
}

bool remove_directory(const std::string& path) {
    return !path.empty() && RemoveDirectoryW(win32::wide_path(path).c_str()) != 0;
}

bool delete_at_restart(const std::string& path) {
    // A null target with MOVEFILE_DELAY_UNTIL_REBOOT only records the path for deletion at the
    // next system start. The file stays in place until then.
    return !path.empty() && MoveFileExW(win32::wide_path(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

namespace {

// Both paths name the same file (a link, another spelling of the path).
bool same_file(const std::string& a, const std::string& b) {
    // Each path is opened with no access rights, every share mode and backup semantics, so open
    // files and folders compare too. A path that cannot be opened makes the two count as
    // different.
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE h = CreateFileW(win32::wide_path(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION x, y;
    // Volume serial number plus file index identify one file, whatever path or link reached it.
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

bool copy_file(const std::string& from, const std::string& to, bool overwrite) {
    if (from.empty() || to.empty()) return false;
    // truncating the target would destroy the source
    if (same_file(from, to)) return false;
    // CopyFileW's last argument means "fail if the target exists", hence the inversion of
    // overwrite.
    return CopyFileW(win32::wide_path(from).c_str(), win32::wide_path(to).c_str(), overwrite ? FALSE : TRUE) != 0;
}

bool disk_free_space(const std::string& path, std::uint64_t& out) {
    if (path.empty()) return false;
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExW(win32::wide_path(path).c_str(), &available, &total, &free)) return false;
    // available is the space open to the calling user, which quotas can make smaller than the
    // disk's free space.
    out = available.QuadPart;
    return true;
}

}  // namespace os
}  // namespace brevano
