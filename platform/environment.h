#pragma once

#include <string>

namespace brevano {

// The value of an environment variable in UTF-8; empty when it is not set.
std::string environment_value(const char* name);

}  // namespace brevano
