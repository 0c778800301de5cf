#pragma once

#include "ui/forms/toolkit.h"
#include "ui/shell_open.h"

namespace brevano {

// The windowed mode: creates the main window, the description window and the
// About box, in this order, and runs the message loop until the main window
// closes. The main window's folders come from the current folder.
void run_windowed_mode(forms::toolkit& kit, shell_opener opener);

}  // namespace brevano
