#pragma once

// The system's table of content types by extension, as a test expects it.

namespace brevano::test {

// Makes sure the system records type for extension (".png"): POSIX systems
// read the media-types table that the system ships, Windows asks the
// registry, which a bare (or Wine's) Windows fills only in part.
void system_records_content_type(const char* extension, const char* type);

}  // namespace brevano::test
