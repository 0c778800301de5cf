#include "ui/windowed_mode.h"

namespace brevano {

windowed_windows::windowed_windows(forms::application& app, shell_opener opener)
    : kovaBRV(app, std::move(opener)), Form2(app), AboutBox(app) {
    kovaBRV.set_companions(&Form2, &AboutBox);
}

void run_windowed_mode(forms::toolkit& kit, shell_opener opener) {
    forms::application app(kit);
    windowed_windows windows(app, std::move(opener));
    app.run(windows.kovaBRV);
}

}  // namespace brevano
