/*
 * Runs a program on Windows without a shell: it builds one quoted command line, points the child's
 * output and error streams at inheritable files in a temporary folder, waits for the exit and
 * reads both files into the result. The status stays -1 when the process does not start or its
 * exit code cannot be read.
 */
#include "tests/support/run_program.h"

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace brevano::test {

namespace {

// One word of a command line as the C runtime's parser reads it back.
std::string quoted(const std::string& word) {
    // A word without a space, tab or quote goes in bare; an empty word is quoted so that it stays
    // an argument.
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them; then n backslashes become 2n + 1,
        // so the quote is escaped as well.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled so that they do not escape the closing quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

HANDLE capture_file(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& folder) {
    temp_folder capture;
    std::string out_file = capture / "stdout", err_file = capture / "stderr";
    program_result r;
    std::string command = quoted(program);
    for (const std::string& a : args) command += " " + quoted(a);
    HANDLE out = capture_file(out_file), err = capture_file(err_file);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = INVALID_HANDLE_VALUE;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    bool started = CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  folder.c_str(), &start, &process) != 0;
    CloseHandle(out);
    CloseHandle(err);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) r.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    r.out = read_text(out_file);
    r.err = read_text(err_file);
    return r;
}

}  // namespace brevano::test
