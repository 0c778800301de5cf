#include "platform/regex_library.h"

#include <gnu/lib-names.h>

namespace brevano {

// The system's POSIX regular expressions live in the C library itself.
const char* default_regex_library_file() { return LIBC_SO; }

}  // namespace brevano
