/*
 * Runs a program or a function in a forked child under a failure set up beforehand: output to
 * /dev/full or to a pipe with no reader, a file-size or address-space limit, or the rights of an
 * ordinary user. The parent waits in exit_status_of, which maps a failed fork, a failed wait or
 * death by a signal to -1.
 */
#include "tests/support/hostile_process.h"

#include <fcntl.h>
#include <grp.h>
#include <cstdio>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevano::test {

namespace {

int exit_status_of(pid_t pid) {
    int raw = 0;
    if (pid < 0 || waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

int run_with_failing_output(const std::string& program, const std::string& argument,
                            const std::string& folder, failing_output sink) {
    int ends[2] = {-1, -1};
    const bool to_pipe = sink == failing_output::closed_pipe;
    if (to_pipe && pipe(ends) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // Every write to /dev/full fails as on a full disk.
        int out = to_pipe ? ends[1] : open("/dev/full", O_WRONLY);
        // The child drops its copy of the read end, so once the parent closes its own no reader is
        // left.
        if (to_pipe) close(ends[0]);
        dup2(out, 1);
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        // 127 is reached only when the chdir or the exec fails.
        _exit(127);
    }
    if (to_pipe) {
        close(ends[0]);  // the reader is gone before the program writes
        close(ends[1]);
    }
    return exit_status_of(pid);
}

int run_with_file_size_limit(const std::function<int()>& body, std::uint64_t max_bytes) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        // Both the soft and the hard limit are set, so the body cannot raise the limit again.
        struct rlimit limit = {max_bytes, max_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body());
    }
    return exit_status_of(pid);
}

int run_with_memory_limit(const std::function<int()>& body, std::uint64_t extra_bytes) {
    pid_t pid = fork();
    if (pid == 0) {
        // the address space mapped now, in pages: the first field of statm
        unsigned long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%lu", &pages) != 1) _exit(127);
        std::fclose(statm);
        // For example, 1000 pages of 4096 bytes give 4096000 bytes mapped now, and the limit
        // becomes that plus extra_bytes.
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        struct rlimit limit = {now + extra_bytes, now + extra_bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        _exit(body());
    }
    return exit_status_of(pid);
}

bool permissions_bind() { return geteuid() != 0; }

// The superuser gets 65534 as both its user and its group id; any other user keeps its own.
unsigned ordinary_user_id() { return geteuid() == 0 ? 65534u : static_cast<unsigned>(geteuid()); }

bool become_ordinary_user() {
    // The groups and the group id are dropped before the user id, since after setuid the process
    // could no longer change them.
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(ordinary_user_id()) == 0 && setuid(ordinary_user_id()) == 0);
}

int run_as_ordinary_user(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!become_ordinary_user()) _exit(127);
        _exit(body());
    }
    return exit_status_of(pid);
}

}  // namespace brevano::test
