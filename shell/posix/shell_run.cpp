#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "shell/posix/command_line_words.h"
#include "shell/shell.h"

extern char** environ;

namespace brevano {
namespace {

// How long the desktop's opener may take to say whether it could open a
// document. An opener that is still busy then (some show the document
// themselves) has accepted the request.
constexpr std::chrono::seconds opener_answer_time(10);

// Starts the program with exactly these words as its arguments, searching
// PATH for a bare name; no command interpreter sees them. The child is
// reaped by a waiting thread, so that none is left behind as a zombie; its
// exit status arrives in the future.
bool start_program(const std::vector<std::string>& words, std::future<int>* exit_status) {
    if (words.empty() || words[0].empty()) return false;
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::promise<int> status;
    if (exit_status) *exit_status = status.get_future();
    std::thread([pid, status = std::move(status)]() mutable {
        int wait_status = 0;
        while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
        }
        status.set_value(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1);
    }).detach();
    return true;
}

bool open_with_desktop(std::string target) {
    if (target.empty()) return false;
    // The opener would take a leading "-" for an option of its own.
    if (target[0] == '-') target = "./" + target;
    std::future<int> exit_status;
    if (!start_program({"xdg-open", target}, &exit_status)) return false;
    if (exit_status.wait_for(opener_answer_time) != std::future_status::ready) return true;
    return exit_status.get() == 0;
}

}  // namespace

bool shell_run(const kkval& verb, const kkval& target) {
    const std::string text(target.text(), static_cast<std::size_t>(target.length()));
    if (verb.compare(kkval("execute")) == 0) return start_program(posix::command_line_words(text), nullptr);
    // Verbs name registry keys on Windows, which ignore case.
    kkval lower_verb = verb;
    lower_verb.to_lower();
    if (lower_verb.compare(kkval("open")) == 0) return open_with_desktop(text);
    return false;  // no other verb has a meaning here
}

}  // namespace brevano
