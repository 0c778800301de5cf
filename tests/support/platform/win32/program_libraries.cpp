/*
 * Returns one static list of the two DLL names, built on the first call.
 */
#include "tests/support/program_libraries.h"

namespace brevano::test {

const std::vector<std::string>& program_libraries() {
    static const std::vector<std::string> files = {"kk_zlib.dll", "kk_qv_regex.dll"};
    return files;
}

}  // namespace brevano::test
