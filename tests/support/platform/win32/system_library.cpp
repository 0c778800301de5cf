#include "tests/support/system_library.h"

namespace brevano::test {

// Every Windows has it; it needs only the kernel.
const char* library_without_regex_entry_points() { return "version.dll"; }

}  // namespace brevano::test
