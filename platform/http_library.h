#pragma once

#include <string>

namespace brevano::os {

// HTTP goes through libcurl. The Linux program loads it only when a run
// reaches a source that is not on a local disk, so that every other run
// starts without it and its own dependencies; the Windows program has it
// compiled in. On Linux the environment variable BREVANO_HTTP_LIBRARY names
// a file to load in place of the system's libcurl.so.4 (another build of
// libcurl with the same interface).

// Readies the HTTP library (loading it on the first call that succeeds);
// the empty text when it is ready, else the cause, which names the file.
std::string load_http_library();

}  // namespace brevano::os
