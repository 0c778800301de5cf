#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "shell/shell.h"

namespace brevano {

bool shell_run(const kkval& verb, const kkval& target) {
    std::string action(verb.text()), program(target.text()), parameters;
    bool has_parameters = false;
    if (action == "execute") {
        // A command line: the program up to the first blank, then its
        // parameters. A program in double quotes is taken whole, so that a
        // path with blanks is never cut into a shorter one that someone may
        // have placed there ("C:\Program").
        std::string::size_type end;
        if (!program.empty() && program[0] == '"' && (end = program.find('"', 1)) != std::string::npos) {
            std::string::size_type rest = program.find_first_not_of(' ', end + 1);
            if (rest != std::string::npos) {
                parameters = program.substr(rest);
                has_parameters = true;
            }
            program = program.substr(1, end - 1);
        } else if ((end = program.find(' ')) != std::string::npos) {
            parameters = program.substr(end + 1);
            has_parameters = true;
            program.erase(end);
        }
        action = "open";
    }
    const HINSTANCE result = ShellExecuteW(nullptr, win32::to_wide(action).c_str(), win32::to_wide(program).c_str(),
                                           has_parameters ? win32::to_wide(parameters).c_str() : nullptr, nullptr,
                                           SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace brevano
