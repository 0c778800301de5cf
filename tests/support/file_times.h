#pragma once

// The modification time of a file or folder, set for a fixture.

#include <string>

namespace brevano::test {

// path in UTF-8, t in seconds since 1970 UTC; false when the system
// refuses. Folders too
// (the C++ library of mingw cannot date a folder).
bool set_modification_time(const std::string& path, long long t);

}  // namespace brevano::test
