#pragma once

// What the program asks of the system around it when it starts.

#include <string>
#include <vector>

namespace brevano {

// Makes the standard streams reach the user: a windowed program (Windows)
// started from a console writes its report into that console, unless its
// output is redirected, which it keeps.
void connect_standard_streams();

// The arguments after the program's own name, in UTF-8. Windows hands main
// them in the ANSI code page, which holds few names: there they come from
// the command line itself, in UTF-16.
std::vector<std::string> program_arguments(int argc, char** argv);

// Writes text to the standard error stream: UTF-8 to a console shows as
// the characters it means, a file or a pipe takes the bytes unchanged.
void write_standard_error(const std::string& text);

// Tells the user that the program cannot start: "caption: text" on the
// standard error stream when there is one, and on Windows also a box with
// that caption and text, for a program started from the desktop.
void report_fatal_error(const char* caption, const std::string& text);

}  // namespace brevano
