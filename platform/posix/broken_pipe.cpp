/*
 * Writes to a closed pipe then fail with EPIPE instead of ending the process.
 */
#include "platform/broken_pipe.h"

#include <csignal>

namespace brevano {

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace brevano
