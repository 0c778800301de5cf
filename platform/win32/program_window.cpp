/*
 * Reports whether any top-level window of the named class exists, whatever its title.
 */
#include "platform/program_window.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace brevano {

bool window_class_open(const char* window_class) {
    return FindWindowW(win32::to_wide(window_class).c_str(), nullptr) != nullptr;
}

}  // namespace brevano
