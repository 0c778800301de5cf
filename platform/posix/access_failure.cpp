/*
 * Explains why a path cannot be read or created by repeating the checks with POSIX calls and
 * returning the system's error text, or the empty string when every check passes. Nothing opened
 * here stays open afterwards.
 */
#include "platform/access_failure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brevano {

namespace {

std::string error_text(int code) { return std::strerror(code); }

// "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
std::string parent_folder(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string folder_read_failure(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (!folder) return error_text(errno);
    closedir(folder);
    return "";
}

std::string file_read_failure(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return error_text(errno);
    // A folder would open read-only without complaint, so it is reported first.
    if (S_ISDIR(info.st_mode)) return error_text(EISDIR);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_text(errno);
    // a file that opens may still fail to read (an I/O error)
    char byte;
    // Only a regular file gets the one-byte read; errno is read before close can change it.
    const int failure = S_ISREG(info.st_mode) && read(fd, &byte, 1) < 0 ? errno : 0;
    close(fd);
    return failure ? error_text(failure) : "";
}

std::string file_create_failure(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return error_text(EISDIR);
        // An existing file must be writable; beyond that, the parent must be a writable,
        // searchable folder.
        if (access(path.c_str(), W_OK) != 0) return error_text(errno);
    }
    std::string folder = parent_folder(path);
    if (stat(folder.c_str(), &info) != 0) return error_text(errno);
    if (!S_ISDIR(info.st_mode)) return error_text(ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return error_text(errno);
    return "";
}

}  // namespace brevano
