#pragma once

// Runs a program in a given folder, without a shell, and collects its exit
// status and both output streams.

#include <string>
#include <vector>

namespace brevano::test {

struct program_result {
    int status = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// environment: NAME=VALUE settings added to the program's environment.
program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& folder,
                           const std::vector<std::string>& environment = {});
// POSIX: as run_program, as an ordinary user (see run_as_ordinary_user).
program_result run_program_as_ordinary_user(const std::string& program, const std::vector<std::string>& args,
                                            const std::string& folder);

}  // namespace brevano::test
