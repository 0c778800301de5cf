/*
 * Explains why a path cannot be read or created, as the C library's error text. Each check stats
 * the path, tests whether it is a folder, then asks _access for read (4) or write (2) permission.
 * An empty string means no reason was found.
 */
#include "platform/access_failure.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace brevano {

namespace {

std::string error_text(int code) { return std::strerror(code); }

std::string parent_folder(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    // A bare name lives in the current folder.
    if (slash == std::string::npos) return ".";
    // a drive's root keeps its backslash; other folders must not end in one
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

}  // namespace

std::string folder_read_failure(const std::string& path) {
    struct _stat info;
    // A stat failure leaves its reason in errno, such as a missing path or a bad component.
    if (_stat(path.c_str(), &info) != 0) return error_text(errno);
    if (!(info.st_mode & _S_IFDIR)) return error_text(ENOTDIR);
    if (_access(path.c_str(), 4) != 0) return error_text(errno);
    return "";
}

std::string file_read_failure(const std::string& path) {
    struct _stat info;
    if (_stat(path.c_str(), &info) != 0) return error_text(errno);
    if (info.st_mode & _S_IFDIR) return error_text(EISDIR);
    if (_access(path.c_str(), 4) != 0) return error_text(errno);
    return "";
}

std::string file_create_failure(const std::string& path) {
    struct _stat info;
    if (_stat(path.c_str(), &info) == 0) {
        if (info.st_mode & _S_IFDIR) return error_text(EISDIR);
        if (_access(path.c_str(), 2) != 0) return error_text(errno);
        return "";
    }
    // A file that does not exist yet is judged by its folder, which must exist and be a folder;
    // write permission on that folder is not tested.
    std::string folder = parent_folder(path);
    if (_stat(folder.c_str(), &info) != 0) return error_text(errno);
    if (!(info.st_mode & _S_IFDIR)) return error_text(ENOTDIR);
    return "";
}

}  // namespace brevano
