/*
 * Answers an empty list, built once and kept for every later call.
 */
#include "tests/support/program_libraries.h"

namespace brevano::test {

const std::vector<std::string>& program_libraries() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace brevano::test
