#pragma once

// A request from outside to stop a run of the command line: Ctrl-C, SIGINT or
// SIGTERM (on Windows the console's Ctrl-C, Ctrl-Break or closing). Once
// watched, a request no longer ends the process at once: it sets a flag that
// the run checks at its safe points, so that the run removes its temporary
// files and leaves every earlier output as it was. A second request ends the
// process at once.

#include <atomic>

namespace brevano {

// Null forgets the flag of a run that is over.
void watch_stop_requests(std::atomic<bool>* flag);
// Whether a request came.
bool stop_requested();
// Ends the process as the request would have ended it, once the run has
// cleaned up.
[[noreturn]] void end_as_requested();

}  // namespace brevano
