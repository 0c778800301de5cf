/*
 * Names glibc's LD_SO, the dynamic loader's file, as that library.
 */
#include "tests/support/system_library.h"

#include <gnu/lib-names.h>

namespace brevano::test {

const char* library_without_regex_entry_points() { return LD_SO; }

}  // namespace brevano::test
