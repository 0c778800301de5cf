#pragma once

#include <string>

namespace brevano {

// The full path of the running program in the system's native form, so that
// the program can find the files installed beside it or below its prefix;
// false when the system cannot tell.
bool program_path(std::string& out);

}  // namespace brevano
