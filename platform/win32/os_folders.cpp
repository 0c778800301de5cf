/*
 * Folder listing and single-entry lookup on Windows. Both feed the system's attribute data through
 * describe, which fills an entry_info with name, folder flag, size, Unix time and attributes.
 * read_folder walks FindFirstFileW and FindNextFileW under a find_handle whose destructor closes
 * the search on every exit.
 */
#include "platform/os_calls.h"
#include "platform/win32/file_time.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>

namespace brevano {
namespace os {

namespace {

// Windows attribute bits are the ones the rest of the program uses.
void describe(std::string name, DWORD attributes, DWORD size_high, DWORD size_low,
              const FILETIME& written, entry_info& out) {
    out.name = std::move(name);
    out.is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders get size 0. A file's two 32-bit halves join, so high 1 and low 5 give 4294967301.
    out.size = out.is_folder ? 0 : (static_cast<std::uint64_t>(size_high) << 32) | size_low;
    out.time = filetime_to_unix(written);
    out.attributes = attributes;
    // A reparse point, such as a symbolic link or junction, also gets file_attribute_link on top
    // of its Windows bits.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) out.attributes |= file_attribute_link;
}

class find_handle {
public:
    explicit find_handle(HANDLE h) : h_(h) {}
    ~find_handle() {
        if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
    }
    find_handle(const find_handle&) = delete;
    find_handle& operator=(const find_handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

bool lookup(const std::string& path, entry_info& out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExW(win32::wide_path(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    // The name stored here is the path as given, not only its last part.
    describe(path, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow,
             data.ftLastWriteTime, out);
    return true;
}

bool read_folder(const std::string& folder, const std::string& pattern,
                 std::vector<entry_info>& out) {
    std::string query = folder;
    // "C:\data" with an empty pattern gives "C:\data\*". A bare drive "C:" gets no backslash, so
    // "C:*" lists that drive's current directory.
    if (!query.empty() && query.back() != '\\' && query.back() != ':') query += '\\';
    query += pattern.empty() ? "*" : pattern;
    WIN32_FIND_DATAW found;
    find_handle search(FindFirstFileW(win32::wide_path(query).c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE) {
        // A folder without matching entries is an empty result, not a failure.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        DWORD attributes = GetFileAttributesW(win32::wide_path(folder.empty() ? "." : folder).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    do {
        const wchar_t* name = found.cFileName;
        // The self and parent entries are never listed.
        if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) continue;
        entry_info info;
        describe(win32::to_utf8(name), found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow,
                 found.ftLastWriteTime, info);
        out.push_back(std::move(info));
    } while (FindNextFileW(search.get(), &found));
    return true;
}

}  // namespace os
}  // namespace brevano
