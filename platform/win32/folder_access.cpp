/*
 * Provides the folder-handle operations on Windows, where entries are reached by path. Each
 * folder_handle points to a heap state holding the folder's path and an open handle, and each
 * entry operation joins that path with one checked entry name. Failures of opening or reading a
 * folder record their error per thread for last_folder_failure to put into words. Replacement goes
 * through temporary names beside the target and moves that do not overwrite, so a target that
 * changed since it was checked is put back instead of replaced. remove_stale_at deletes a plain
 * file whose last write is at least a minute old.
 */
#include "platform/folder_access.h"

#include <windows.h>

#include <cstdio>
#include <random>

#include "platform/win32/file_time.h"
#include "platform/win32/wide_text.h"

namespace brevano {
namespace os {

namespace {

// Windows reaches entries by path: an open folder keeps its full path and a
// handle that shares neither renaming nor deleting, so the folder stays where
// the path says while it is open. The path is kept in the "\\?\" form, which
// the system takes as it is: a folder called CON, "dots..." or "space " is
// reached under its own name rather than a device's or a trimmed one.
struct open_folder_state {
    // The full path in the "\\?\" form when open_folder could make it full; enter_folder and
    // open_parent take it apart again.
    std::string path;
    // The listing handle, kept open while the folder is open; close_folder closes it and
    // duplicate_folder copies it.
    HANDLE h = INVALID_HANDLE_VALUE;
};

const char extended_prefix[] = "\\\\?\\";
// Four characters, since sizeof also counts the terminating zero.
const std::size_t extended_length = sizeof extended_prefix - 1;

// The "\\?\" form of a full path ("C:\x" or "\\server\share\x").
std::string extended_path(const std::string& full) {
    if (full.compare(0, extended_length, extended_prefix) == 0) return full;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x": the first backslash is dropped and the
    // rest is kept.
    if (full.compare(0, 2, "\\\\") == 0) return std::string(extended_prefix) + "UNC" + full.substr(1);
    if (full.size() >= 2 && full[1] == ':') return extended_prefix + full;
    // A relative path or any other form stays as it is.
    return full;
}

// The error of the last folder call of this thread that failed.
thread_local DWORD folder_error = 0;

// Records this thread's last system error and passes answer through, so that a return statement
// can fail and record the error in one step.
template <typename T>
T failed(T answer) {
    folder_error = GetLastError();
    return answer;
}

open_folder_state* state_of(folder_handle f) { return reinterpret_cast<open_folder_state*>(f); }

// One entry of a folder: a separator or a dot name would lead elsewhere.
bool is_entry_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::string path_in(folder_handle f, const std::string& name) {
    std::string folder = state_of(f)->path;
    // Adds a backslash unless the path already ends in one, as a drive root "\\?\C:\" does.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + name;
}

bool describe(HANDLE h, file_identity& out, DWORD* attributes = nullptr) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    out.volume = info.dwVolumeSerialNumber;
    // The volume serial number plus the 64-bit file index, together with size and time, make the
    // identity that replace_checked_at compares.
    out.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    std::int64_t steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    // The last-write time in nanoseconds since 1970: 100-nanosecond steps minus the epoch offset,
    // times 100.
    out.changed = (steps - filetime_unix_epoch) * 100;
    if (attributes) *attributes = info.dwFileAttributes;
    return true;
}

// Opens an existing entry, sharing reading and writing but not deleting. Backup semantics let
// CreateFileW open folders as well as files.
HANDLE open_entry(const std::string& path, DWORD access, DWORD flags) {
    return CreateFileW(win32::wide_path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING,
                       flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A folder itself, not a link to one, at a full path in the "\\?\" form.
folder_handle open_folder_path(const std::string& path, bool refuse_link) {
    // When refuse_link is set, a reparse point is opened itself rather than its target, so the
    // attribute check below can see it and reject it.
    HANDLE h = open_entry(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                          refuse_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (h == INVALID_HANDLE_VALUE) return failed(invalid_folder);
    file_identity ignored;
    DWORD attributes = 0;
    if (!describe(h, ignored, &attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (refuse_link && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        // The successful CreateFileW leaves no useful error, so a file, or a link when links are
        // refused, is recorded as ERROR_DIRECTORY.
        folder_error = ERROR_DIRECTORY;
        CloseHandle(h);
        return invalid_folder;
    }
    // The caller owns this state and frees it with close_folder.
    auto* state = new open_folder_state;
    state->path = path;
    state->h = h;
    return reinterpret_cast<folder_handle>(state);
}

}  // namespace

folder_handle open_folder(const std::string& path) {
    const std::wstring wide = win32::to_wide(path);
    // The first call asks for the buffer size including the terminating zero. The second call
    // fills the buffer and returns the length without the zero, so n < size means success.
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    DWORD n = full.empty() ? 0 : GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    // A path that cannot be made full is used as it was given.
    return open_folder_path(extended_path(n > 0 && n < full.size() ? win32::to_utf8(full.data(), n) : path), false);
}

folder_handle open_subfolder(folder_handle parent, const std::string& name) {
    // Checking the name keeps a child from leaving the parent through a separator or a dot name.
    if (parent == invalid_folder || !is_entry_name(name)) {
        folder_error = ERROR_INVALID_NAME;
        return invalid_folder;
    }
    // Links are refused, so a subfolder reached by name must be a real folder and not a reparse
    // point.
    return open_folder_path(path_in(parent, name), true);
}

void close_folder(folder_handle f) {
    if (f == invalid_folder) return;
    CloseHandle(state_of(f)->h);
    delete state_of(f);
}

// The copy has its own handle and its own path state, and each must be closed on its own.
folder_handle duplicate_folder(folder_handle f) {
    if (f == invalid_folder) return invalid_folder;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), state_of(f)->h, GetCurrentProcess(), &h, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return invalid_folder;
    auto* state = new open_folder_state;
    state->path = state_of(f)->path;
    state->h = h;
    return reinterpret_cast<folder_handle>(state);
}

// Folders are read on the calling thread alone here.
unshared_folder_reads::unshared_folder_reads() : was_shared_(false) {}
unshared_folder_reads::~unshared_folder_reads() = default;

bool read_folder(folder_handle f, std::vector<entry_info>& out) {
    // Lists the folder by its stored path with the pattern "*". On failure, failed(false) records
    // the error and yields false.
    return f != invalid_folder && (read_folder(state_of(f)->path, "*", out) || failed(false));
}

std::string last_folder_failure() {
    wchar_t text[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, folder_error, 0,
                             text, 512, nullptr);
    std::string reason = win32::to_utf8(text, n);
    // Trims the line ends, periods and spaces that end the system message.
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == '.' ||
                               reason.back() == ' '))
        reason.pop_back();
    // When FormatMessageW finds no text, n is 0 and the numeric code is reported instead, as
    // "error <code>".
    return reason.empty() ? "error " + std::to_string(folder_error) : reason;
}

bool enter_folder(folder_handle f) {
    if (f == invalid_folder) return false;
    // the current folder takes the path in its usual form
    const std::string& path = state_of(f)->path;
    // "\\?\UNC\server\share" turns back into "\\server\share": substr(7) keeps "\server\share",
    // and the added backslash doubles the one it starts with.
    const bool unc = path.compare(0, extended_length + 4, std::string(extended_prefix) + "UNC\\") == 0;
    const bool extended = path.compare(0, extended_length, extended_prefix) == 0;
    std::string usual = unc ? "\\" + path.substr(extended_length + 3) : extended ? path.substr(extended_length) : path;
    // If the usual form is refused, the stored form is tried as it is.
    return SetCurrentDirectoryW(win32::to_wide(usual).c_str()) != 0 ||
           SetCurrentDirectoryW(win32::to_wide(path).c_str()) != 0;
}

entry_kind identify_at(folder_handle f, const std::string& name, file_identity& out) {
    if (f == invalid_folder || !is_entry_name(name)) return entry_kind::unknown;
    // Opens the entry itself rather than a link's target, so a link is reported as a link.
    HANDLE h = open_entry(path_in(f, name), FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A missing entry is told apart from one that exists but could not be opened.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? entry_kind::missing
                                                                              : entry_kind::unknown;
    }
    DWORD attributes = 0;
    bool ok = describe(h, out, &attributes);
    CloseHandle(h);
    if (!ok) return entry_kind::unknown;
    // The reparse check comes first, so a link to a folder counts as a link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return entry_kind::link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? entry_kind::folder : entry_kind::file;
}

bool identify(const std::string& path, file_identity& out) {
    // No reparse flag is passed, so unlike identify_at this follows a link to its target.
    HANDLE h = open_entry(path, FILE_READ_ATTRIBUTES, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = describe(h, out);
    CloseHandle(h);
    return ok;
}

bool identify(handle h, file_identity& out) {
    return h != invalid_handle && describe(reinterpret_cast<HANDLE>(h), out);
}

// A file's rights here are its folder's: what a record guards against needs
// another user's write access to the folder, which lets them do more.
bool owned_by_this_user(handle h) { return h != invalid_handle; }
void keep_writes_to_owner(handle) {}

// Opens only a plain file: the reparse point is opened itself, and links and folders are rejected
// after opening. Sharing only reading keeps other opens from writing the file while it is open.
handle open_at(folder_handle f, const std::string& name) {
    if (f == invalid_folder || !is_entry_name(name)) return invalid_handle;
    HANDLE h = CreateFileW(win32::wide_path(path_in(f, name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return invalid_handle;
    file_identity ignored;
    DWORD attributes = 0;
    if (!describe(h, ignored, &attributes) ||
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        return invalid_handle;
    }
    return reinterpret_cast<handle>(h);
}

namespace {

// A name of the temporary kind for name, unique with near certainty.
std::string temporary_name(const std::string& name) {
    // The generator is seeded once per thread. Its low 48 bits give 12 hex digits, so "report"
    // becomes ".report.00ab12cd34ef~".
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx~", static_cast<unsigned long long>(random() & 0xffffffffffffull));
    return "." + name + suffix;
}

bool move_without_replace(folder_handle f, const std::string& from, const std::string& to) {
    // With no flags, the move fails when the target name exists, which replace_checked_at uses to
    // notice a name taken meanwhile.
    return MoveFileExW(win32::wide_path(path_in(f, from)).c_str(), win32::wide_path(path_in(f, to)).c_str(), 0) != 0;
}

}  // namespace

handle create_beside(folder_handle f, const std::string& name, std::string& temp_name) {
    if (f == invalid_folder || !is_entry_name(name)) return invalid_handle;
    // CREATE_NEW fails on an existing name, so a collision tries a fresh name, up to 100 times;
    // any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporary_name(name);
        // shared for reading only: while it is open, no other run deletes it
        HANDLE h = CreateFileW(win32::wide_path(path_in(f, candidate)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            temp_name = candidate;
            return reinterpret_cast<handle>(h);
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return invalid_handle;
    }
    return invalid_handle;
}

bool rename_at(folder_handle f, const std::string& from, const std::string& to, bool replace) {
    if (f == invalid_folder || !is_entry_name(from) || !is_entry_name(to)) return false;
    return MoveFileExW(win32::wide_path(path_in(f, from)).c_str(), win32::wide_path(path_in(f, to)).c_str(),
                       replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool delete_at(folder_handle f, const std::string& name) {
    return f != invalid_folder && is_entry_name(name) && DeleteFileW(win32::wide_path(path_in(f, name)).c_str()) != 0;
}

// Only a plain file whose last write is at least a minute old is deleted. Both times are in
// nanoseconds since 1970.
bool remove_stale_at(folder_handle f, const std::string& name) {
    file_identity found;
    if (identify_at(f, name, found) != entry_kind::file) return false;
    FILETIME now_time;
    GetSystemTimeAsFileTime(&now_time);
    const std::int64_t now = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime);
    // One minute in nanoseconds, the unit of file_identity::changed.
    const std::int64_t minute = 60LL * 1000000000;
    // a file that its run holds open shares no deleting: it stays
    return (now - filetime_unix_epoch) * 100 - found.changed >= minute && delete_at(f, name);
}

// Without an expected identity, from takes to only if that name is free. With one, the current to
// is moved aside, compared with the expected identity, and put back if it differs. Example:
// another run rewrote to, so its identity no longer matches; it returns under its name and the
// outcome is changed.
replace_outcome replace_checked_at(folder_handle f, const std::string& from, const std::string& to,
                                   const file_identity* expected) {
    if (f == invalid_folder || !is_entry_name(from) || !is_entry_name(to)) return replace_outcome::failed;
    auto to_free_name = [&] {
        if (move_without_replace(f, from, to)) return replace_outcome::replaced;
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? replace_outcome::changed
                                                                            : replace_outcome::failed;
    };
    if (!expected) return to_free_name();
    // the file found goes aside under a name of this program's own, where it
    // is compared with the one checked
    const std::string aside = temporary_name(to);
    if (!move_without_replace(f, to, aside)) {
        const DWORD error = GetLastError();
        // If to has vanished there is nothing to compare, so from goes to the free name.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? to_free_name()
                                                                               : replace_outcome::failed;
    }
    file_identity found;
    if (identify_at(f, aside, found) != entry_kind::file || !(found == *expected)) {
        move_without_replace(f, aside, to);
        return replace_outcome::changed;
    }
    // If from cannot take the name, the set-aside file returns to it so that to is kept.
    if (!move_without_replace(f, from, to)) {
        move_without_replace(f, aside, to);
        return replace_outcome::failed;
    }
    // The old file is deleted only once from holds the name.
    delete_at(f, aside);
    return replace_outcome::replaced;
}

folder_handle open_parent(folder_handle f) {
    if (f == invalid_folder) return invalid_folder;
    const std::string& path = state_of(f)->path;
    std::string::size_type slash = path.find_last_of('\\');
    // A root such as "\\?\C:\" ends in its backslash and has no parent to open.
    if (slash == std::string::npos || slash + 1 == path.size()) return invalid_folder;
    // a drive's root keeps its backslash: "\\?\C:\"
    const bool drive_root = slash == extended_length + 2 && path[extended_length + 1] == ':';
    return open_folder_path(path.substr(0, slash + (drive_root ? 1 : 0)), false);
}

bool identify_folder(folder_handle f, file_identity& out) {
    return f != invalid_folder && describe(state_of(f)->h, out);
}

}  // namespace os
}  // namespace brevano
