#include "platform/stop_request.h"

#include <windows.h>

namespace brevano {

namespace {

std::atomic<bool>* watched = nullptr;
std::atomic<bool> received{false};

BOOL WINAPI on_stop_request(DWORD event) {
    if (received.exchange(true)) return FALSE;  // asked again: the process ends now
    if (watched) watched->store(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // closing the console ends the process when this returns: the run has a
    // few seconds to clean up and end it itself
    Sleep(5000);
    return TRUE;
}

}  // namespace

void watch_stop_requests(std::atomic<bool>* flag) {
    watched = flag;
    if (!flag) return;  // the run is over: a request only ends what is left
    SetConsoleCtrlHandler(on_stop_request, TRUE);
}

bool stop_requested() { return received.load(); }

void end_as_requested() { ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace brevano
