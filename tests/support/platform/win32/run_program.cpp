#include "tests/support/run_program.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace brevano::test {

namespace {

// One word of a command line as the C runtime's parser reads it back.
std::string quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

HANDLE capture_file(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with the NAME=VALUE settings added (a setting
// replaces a variable of the same name), as the block CreateProcessA takes:
// sorted without regard to case, each entry ended by a zero, and one more
// zero at the end.
std::string environment_block(const std::vector<std::string>& settings) {
    auto name_of = [](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('=', 1));
        for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return name;
    };
    std::vector<std::string> entries = settings;
    if (char* current = GetEnvironmentStringsA()) {
        for (const char* entry = current; *entry; entry += strlen(entry) + 1) {
            std::string name = name_of(entry);
            bool replaced = std::any_of(settings.begin(), settings.end(),
                                        [&](const std::string& s) { return name_of(s) == name; });
            if (!replaced) entries.emplace_back(entry);
        }
        FreeEnvironmentStringsA(current);
    }
    std::sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
        return name_of(a) < name_of(b);
    });
    std::string block;
    for (const std::string& entry : entries) block += entry + '\0';
    return block + '\0';
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& folder, const std::vector<std::string>& environment) {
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
    std::string block;
    if (!environment.empty()) block = environment_block(environment);
    bool started = CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, TRUE, 0,
                                  block.empty() ? nullptr : &block[0], folder.c_str(), &start,
                                  &process) != 0;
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
