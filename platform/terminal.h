#pragma once

namespace brevano {

// True when the process's standard error goes to a terminal, where a line
// that redraws itself can show the progress of a long run.
bool standard_error_is_terminal();

}  // namespace brevano
