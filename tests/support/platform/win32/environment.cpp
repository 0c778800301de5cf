#include "tests/support/environment.h"

#include <cstdlib>

namespace brevano::test {

void set_environment(const std::string& name, const char* value) {
    // an empty value removes the variable
    _putenv_s(name.c_str(), value ? value : "");
}

// GetTempPathA looks at TMP first.
const char* temp_folder_variable() { return "TMP"; }

}  // namespace brevano::test
