/*
 * Hands the target to shell_run with the "open" verb.
 */
#include "ui/shell_open.h"

#include "shell/shell.h"

namespace brevano {

bool open_with_shell(const kkval& target) { return shell_run(kkval("open"), target); }

}  // namespace brevano
