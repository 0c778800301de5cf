#pragma once

// What the program asks of the system around it when it starts.

#include <string>

namespace brevano {

// Makes the standard streams reach the user: a windowed program (Windows)
// started from a console writes its report into that console, unless its
// output is redirected, which it keeps.
void connect_standard_streams();

// Tells the user that the program cannot start: "caption: text" on the
// standard error stream when there is one, and on Windows also a box with
// that caption and text, for a program started from the desktop.
void report_fatal_error(const char* caption, const std::string& text);

}  // namespace brevano
