#pragma once

#include <memory>

#include "ui/about.h"
#include "ui/app_brevano_gui.h"
#include "ui/forms/application.h"
#include "ui/pop_up_description.h"
#include "ui/shell_open.h"

namespace brevano {

// The three windows of the windowed mode, created in this order: the main
// window (whose folders come from the current folder), the description
// window and the About box.
struct windowed_windows {
    windowed_windows(forms::application& app, shell_opener opener);

    TkovaBRV kovaBRV;
    TForm2 Form2;
    TAboutBox AboutBox;
};

// The windowed mode: creates the windows and runs the message loop until the
// main window closes.
void run_windowed_mode(forms::toolkit& kit, shell_opener opener);

}  // namespace brevano
