#pragma once

// The library files that the program binds from beside itself.

#include <string>
#include <vector>

namespace brevano::test {

// Their file names: none on POSIX systems, whose libraries are the system's;
// the two of the distribution on Windows.
const std::vector<std::string>& program_libraries();

}  // namespace brevano::test
