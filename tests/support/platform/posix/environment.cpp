/*
 * POSIX versions of the environment helpers: setenv and unsetenv, and TMPDIR as the temp-folder
 * variable.
 */
#include "tests/support/environment.h"

#include <cstdlib>

namespace brevano::test {

void set_environment(const std::string& name, const char* value) {
    // The last argument of setenv, 1, replaces any value already set.
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

const char* temp_folder_variable() { return "TMPDIR"; }

}  // namespace brevano::test
