/*
 * Reads standard input with the POSIX read call, retrying each read that a signal interrupts
 * before any data arrived.
 */
#include "platform/standard_input.h"

#include <cerrno>
#include <unistd.h>

namespace brevano {

int read_standard_input(char* buffer, int n) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, static_cast<size_t>(n));
        if (got >= 0) return static_cast<int>(got);
        if (errno != EINTR) return -1;
    }
}

}  // namespace brevano
