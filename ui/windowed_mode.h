#pragma once

#include <memory>

#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/forms/application.h"
#include "ui/description_window.h"
#include "ui/shell_open.h"

namespace brevano {

// The three windows of the windowed mode, created in this order: the main
// window (whose folders come from the current folder), the description
// window and the About box.
struct windowed_windows {
    windowed_windows(forms::application& app, shell_opener opener);

    main_window main;
    description_window description;
    about_box about;
};

// The windowed mode: creates the windows and runs the message loop until the
// main window closes.
void run_windowed_mode(forms::toolkit& kit, shell_opener opener);

}  // namespace brevano
