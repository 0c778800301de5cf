/*
 * Asks isatty whether the standard error descriptor refers to a terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace brevano {

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace brevano
