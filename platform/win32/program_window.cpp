#include "platform/program_window.h"

#include <windows.h>

namespace brevano {

bool window_class_open(const char* window_class) { return FindWindowA(window_class, nullptr) != nullptr; }

}  // namespace brevano
