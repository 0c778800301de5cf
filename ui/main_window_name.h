#pragma once

#include <string>

namespace brevano {

// The name the main window registers with the system. The Windows toolkit
// registers a form's window class as "T" and the form's name, and the
// installer looks for the main window's class to tell that the program is
// running, a copy of an earlier version included: keep both as they are.
constexpr const char* main_window_name = "kovaBRV";

inline std::string main_window_class() { return std::string("T") + main_window_name; }

}  // namespace brevano
