#include "platform/program_start.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

#include <cstdio>

namespace brevano {

namespace {

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// The console's output for a stream that has no handle of its own.
void open_console_output(DWORD stream) {
    if (usable(GetStdHandle(stream))) return;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (usable(console)) SetStdHandle(stream, console);
}

}  // namespace

// A GUI-subsystem program gets no console of its own. Started from cmd or
// PowerShell it writes into the parent's console; redirected output (a file,
// a pipe) comes as handles and stays as it is.
void connect_standard_streams() {
    // Lines end in "\n" on both streams, as the report on standard output
    // (written byte for byte) does, also when they are captured in a file.
    if (_fileno(stderr) >= 0) _setmode(_fileno(stderr), _O_BINARY);
    if (usable(GetStdHandle(STD_OUTPUT_HANDLE)) && usable(GetStdHandle(STD_ERROR_HANDLE))) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    open_console_output(STD_OUTPUT_HANDLE);
    open_console_output(STD_ERROR_HANDLE);
}

std::vector<std::string> program_arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return args;
    for (int k = 1; k < count; ++k) args.push_back(win32::to_utf8(words[k]));
    LocalFree(words);
    return args;
}

void write_standard_error(const std::string& text) {
    std::fflush(stderr);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!usable(err)) return;
    if (win32::is_console(err)) {
        win32::write_console(err, text.data(), text.size());
        return;
    }
    DWORD written;
    WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void report_fatal_error(const char* caption, const std::string& text) {
    write_standard_error(std::string(caption) + ": " + text + "\n");
    MessageBoxW(nullptr, win32::to_wide(text).c_str(), win32::to_wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace brevano
