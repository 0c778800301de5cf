#include "platform/stop_request.h"

#include <csignal>
#include <cstdlib>

namespace brevano {

namespace {

std::atomic<bool>* watched = nullptr;
volatile std::sig_atomic_t received = 0;

extern "C" void on_stop_request(int signal_number) {
    if (received != 0) {
        // asked again: the process ends now
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    received = signal_number;
    if (watched) watched->store(true);
}

}  // namespace

void watch_stop_requests(std::atomic<bool>* flag) {
    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
    watched = flag;
    if (!flag) return;  // the run is over: a request only ends what is left
    struct sigaction action {};
    action.sa_handler = on_stop_request;
    sigemptyset(&action.sa_mask);
    // system calls carry on: the run looks at the flag at its next safe point
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stop_requested() { return received != 0; }

void end_as_requested() {
    const int signal_number = received;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    std::_Exit(128 + signal_number);
}

}  // namespace brevano
