#include "tests/support/content_types.h"

namespace brevano::test {

// The media-types table of the system already lists the common types.
void system_records_content_type(const char*, const char*) {}

}  // namespace brevano::test
