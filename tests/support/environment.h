#pragma once

// The process's environment, changed for one test.

#include <string>

namespace brevano::test {

// Sets the variable, or removes it when value is null.
void set_environment(const std::string& name, const char* value);

// The variable that names the folder for temporary files.
const char* temp_folder_variable();

}  // namespace brevano::test
