#include "platform/program_start.h"

#include <windows.h>

namespace brevano {

namespace {

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// The console's output for a stream that has no handle of its own.
void open_console_output(DWORD stream) {
    if (usable(GetStdHandle(stream))) return;
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (usable(console)) SetStdHandle(stream, console);
}

}  // namespace

// A GUI-subsystem program gets no console of its own. Started from cmd or
// PowerShell it writes into the parent's console; redirected output (a file,
// a pipe) comes as handles and stays as it is.
void connect_standard_streams() {
    if (usable(GetStdHandle(STD_OUTPUT_HANDLE)) && usable(GetStdHandle(STD_ERROR_HANDLE))) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    open_console_output(STD_OUTPUT_HANDLE);
    open_console_output(STD_ERROR_HANDLE);
}

void report_fatal_error(const char* caption, const std::string& text) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (usable(err)) {
        std::string line = std::string(caption) + ": " + text + "\n";
        DWORD written;
        WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    MessageBoxA(nullptr, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

}  // namespace brevano
