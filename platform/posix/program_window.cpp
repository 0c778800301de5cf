#include "platform/program_window.h"

namespace brevano {

// The desktops of this system give a program no way to find another
// program's window by its class.
bool window_class_open(const char*) { return false; }

}  // namespace brevano
