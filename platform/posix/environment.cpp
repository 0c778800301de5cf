/*
 * Reads an environment variable; an unset one gives the empty string.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace brevano {

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace brevano
