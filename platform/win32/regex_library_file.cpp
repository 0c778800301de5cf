#include "platform/regex_library.h"

namespace brevano {

// Windows has no POSIX regular expressions of its own: the program ships
// them beside itself, and the regex.h it is compiled with is that library's.
const char* default_regex_library_file() { return "kk_qv_regex.dll"; }

}  // namespace brevano
