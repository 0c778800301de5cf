/*
 * Creates the windowed mode's windows, gives the main window pointers to the other two, and runs
 * the application loop on it.
 */
#include "ui/windowed_mode.h"

namespace brevano {

windowed_windows::windowed_windows(forms::application& app, shell_opener opener)
    : main(app, std::move(opener)), description(app), about(app) {
    // Runs in the constructor body, after all three members have been constructed.
    main.set_companions(&description, &about);
}

void run_windowed_mode(forms::toolkit& kit, shell_opener opener) {
    forms::application app(kit);
    windowed_windows windows(app, std::move(opener));
    app.run(windows.main);
}

}  // namespace brevano
