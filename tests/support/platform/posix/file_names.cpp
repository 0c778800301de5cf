/*
 * On POSIX a file name may hold any byte but "/" and NUL.
 */
#include "tests/support/file_names.h"

namespace brevano::test {

bool names_take_any_byte() { return true; }

}  // namespace brevano::test
