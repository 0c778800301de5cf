/*
 * Sets a file's modification time through utimensat and leaves its access time as it is.
 */
#include "tests/support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace brevano::test {

bool set_modification_time(const std::string& path, long long t) {
    // UTIME_OMIT keeps the access time; the modification time gets t whole seconds and zero
    // nanoseconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(t), 0}};
    // Flag 0 follows a symbolic link and dates its target.
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace brevano::test
