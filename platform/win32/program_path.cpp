/*
 * Gives the running program's path from its module file name.
 */
#include "platform/program_path.h"

#include "platform/os_calls.h"

namespace brevano {

bool program_path(std::string& out) { return os::module_file_name(out); }

}  // namespace brevano
