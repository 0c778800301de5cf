#include "ui/windowed_mode.h"

#include "ui/about.h"
#include "ui/app_brevano_gui.h"
#include "ui/pop_up_description.h"

namespace brevano {

void run_windowed_mode(forms::toolkit& kit, shell_opener opener) {
    forms::application app(kit);
    TkovaBRV kovaBRV(app, std::move(opener));
    TForm2 Form2(app);
    TAboutBox AboutBox(app);
    kovaBRV.set_companions(&Form2, &AboutBox);
    app.run(kovaBRV);
}

}  // namespace brevano
