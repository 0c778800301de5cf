/*
 * Runs a program in a forked child, with its standard output and error captured in files of a
 * temporary folder, and returns its exit status together with both texts. run_program can add
 * environment entries, and run_program_as_ordinary_user runs the child with the rights of an
 * ordinary user.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/hostile_process.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {

namespace {

program_result run_in_child(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder, const std::vector<std::string>& environment,
                            bool ordinary_user) {
    // The capture folder lives until this function returns, after both files have been read.
    temp_folder capture;
    std::string out_file = capture / "stdout", err_file = capture / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        // The output files were opened before the user changes, so the child keeps writing to them
        // even though they are readable only by their owner.
        if (ordinary_user && !become_ordinary_user()) _exit(127);
        if (chdir(folder.c_str()) != 0) _exit(127);
        // putenv keeps the string itself, not a copy; each entry is "NAME=value", and the strings
        // stay valid until execv replaces the process.
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv searches no PATH, so program must be a path to the file.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    program_result r;
    int raw = 0;
    waitpid(pid, &raw, 0);
    // A child that a signal ended answers -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_text(out_file);
    r.err = read_text(err_file);
    return r;
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& folder, const std::vector<std::string>& environment) {
    return run_in_child(program, args, folder, environment, false);
}

program_result run_program_as_ordinary_user(const std::string& program, const std::vector<std::string>& args,
                                            const std::string& folder) {
    return run_in_child(program, args, folder, {}, true);
}

}  // namespace brevano::test
