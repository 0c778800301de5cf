/*
 * Finds the running program's file through /proc/self/exe and returns the link's target with its
 * "/" separators unchanged.
 */
#include "platform/program_path.h"

#include <limits.h>
#include <unistd.h>

namespace brevano {

bool program_path(std::string& out) {
    std::string buffer(PATH_MAX, '\0');
    ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;
    buffer.resize(static_cast<std::size_t>(n));
    out = buffer;
    return true;
}

}  // namespace brevano
