/*
 * Answers false: Windows file names cannot hold every byte value.
 */
#include "tests/support/file_names.h"

namespace brevano::test {

bool names_take_any_byte() { return false; }

}  // namespace brevano::test
