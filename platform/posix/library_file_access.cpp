#include "platform/library_file_access.h"

#include "platform/posix/native_path.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

namespace brevano {

std::string native_file_name(const std::string& path) {
    return os::native_path(path);
}

// The library is linked in: the file is the one its code was loaded from.
std::string compression_library_file() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&zlibVersion), &info) != 0 && info.dli_fname)
        return info.dli_fname;
    return "zlib";
}

bool compression_library_is_separate() { return false; }

bool copy_file_times(const std::string& from, const std::string& to) {
    struct stat source;
    if (::stat(native_file_name(from).c_str(), &source) != 0) return false;
    // POSIX files have no settable creation time
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return utimensat(AT_FDCWD, native_file_name(to).c_str(), times, 0) == 0;
}

}  // namespace brevano
