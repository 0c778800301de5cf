#include "platform/folder_access.h"

#include <windows.h>

#include <cstdio>
#include <random>

#include "platform/win32/file_time.h"

namespace brevano {
namespace os {

namespace {

// Windows reaches entries by path: an open folder keeps its full path and a
// handle that shares neither renaming nor deleting, so the folder stays where
// the path says while it is open.
struct open_folder_state {
    std::string path;
    HANDLE h = INVALID_HANDLE_VALUE;
};

open_folder_state* state_of(folder_handle f) { return reinterpret_cast<open_folder_state*>(f); }

// One entry of a folder: a separator or a dot name would lead elsewhere.
bool is_entry_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::string path_in(folder_handle f, const std::string& name) {
    std::string folder = state_of(f)->path;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + name;
}

bool describe(HANDLE h, file_identity& out, DWORD* attributes = nullptr) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    out.volume = info.dwVolumeSerialNumber;
    out.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    std::int64_t steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    out.changed = (steps - filetime_unix_epoch) * 100;
    if (attributes) *attributes = info.dwFileAttributes;
    return true;
}

HANDLE open_entry(const std::string& path, DWORD access, DWORD flags) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A folder itself, not a link to one.
folder_handle open_folder_path(const std::string& path, bool refuse_link) {
    HANDLE h = open_entry(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                          refuse_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (h == INVALID_HANDLE_VALUE) return invalid_folder;
    file_identity ignored;
    DWORD attributes = 0;
    if (!describe(h, ignored, &attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (refuse_link && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        return invalid_folder;
    }
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    auto* state = new open_folder_state;
    state->path = n > 0 && n < sizeof full ? std::string(full, n) : path;
    state->h = h;
    return reinterpret_cast<folder_handle>(state);
}

}  // namespace

folder_handle open_folder(const std::string& path) { return open_folder_path(path, false); }

folder_handle open_subfolder(folder_handle parent, const std::string& name) {
    if (parent == invalid_folder || !is_entry_name(name)) return invalid_folder;
    return open_folder_path(path_in(parent, name), true);
}

void close_folder(folder_handle f) {
    if (f == invalid_folder) return;
    CloseHandle(state_of(f)->h);
    delete state_of(f);
}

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
    return f != invalid_folder && read_folder(state_of(f)->path, "*", out);
}

bool enter_folder(folder_handle f) {
    return f != invalid_folder && SetCurrentDirectoryA(state_of(f)->path.c_str()) != 0;
}

entry_kind identify_at(folder_handle f, const std::string& name, file_identity& out) {
    if (f == invalid_folder || !is_entry_name(name)) return entry_kind::unknown;
    HANDLE h = open_entry(path_in(f, name), FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? entry_kind::missing
                                                                              : entry_kind::unknown;
    }
    DWORD attributes = 0;
    bool ok = describe(h, out, &attributes);
    CloseHandle(h);
    if (!ok) return entry_kind::unknown;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return entry_kind::link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? entry_kind::folder : entry_kind::file;
}

bool identify(const std::string& path, file_identity& out) {
    HANDLE h = open_entry(path, FILE_READ_ATTRIBUTES, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = describe(h, out);
    CloseHandle(h);
    return ok;
}

bool identify(handle h, file_identity& out) {
    return h != invalid_handle && describe(reinterpret_cast<HANDLE>(h), out);
}

handle open_at(folder_handle f, const std::string& name) {
    if (f == invalid_folder || !is_entry_name(name)) return invalid_handle;
    HANDLE h = CreateFileA(path_in(f, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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

handle create_beside(folder_handle f, const std::string& name, std::string& temp_name) {
    if (f == invalid_folder || !is_entry_name(name)) return invalid_handle;
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx~",
                      static_cast<unsigned long long>(random() & 0xffffffffffffull));
        std::string candidate = "." + name + suffix;
        HANDLE h = CreateFileA(path_in(f, candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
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
    return MoveFileExA(path_in(f, from).c_str(), path_in(f, to).c_str(),
                       replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool delete_at(folder_handle f, const std::string& name) {
    return f != invalid_folder && is_entry_name(name) && DeleteFileA(path_in(f, name).c_str()) != 0;
}

folder_handle open_parent(folder_handle f) {
    if (f == invalid_folder) return invalid_folder;
    const std::string& path = state_of(f)->path;
    std::string::size_type slash = path.find_last_of('\\');
    if (slash == std::string::npos) return invalid_folder;
    // a drive's root keeps its backslash: "C:\"
    return open_folder(path.substr(0, slash + (slash == 2 ? 1 : 0)));
}

bool identify_folder(folder_handle f, file_identity& out) {
    return f != invalid_folder && describe(state_of(f)->h, out);
}

}  // namespace os
}  // namespace brevano
