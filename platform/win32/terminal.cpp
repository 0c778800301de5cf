/*
 * Tells whether standard error goes to a terminal, through the C runtime's _isatty.
 */
#include "platform/terminal.h"

#include <io.h>
#include <stdio.h>

namespace brevano {

bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace brevano
