/*
 * Builds the About dialog: a raised panel with five labels, a fixed-size frame and an OK button.
 * The labels show the product title, "Version " joined with the version, the maker's rights
 * notice, the support address and where the legal agreement is. The dialog is centred on screen
 * once all controls exist.
 */
#include "ui/about.h"

#include <string>

#include "core/product.h"
#include "ui/app_ui_forms.h"
#include "ui/maker.h"

namespace brevano {

TAboutBox::TAboutBox(forms::application& app) {
    using namespace forms;
    create(app.toolkit(), "AboutBox", "About", {0, 0, 367, 209}, style::client_size | style::fixed_dialog, 14);
    Panel1.create(*this, "Panel1", "", {10, 10, 346, 151}, style::raised_inner | style::lowered_outer);
    ProductName.create(Panel1, "ProductName", product_title, {12, 12, 320, 17});
    // The joined text is a temporary string made for this one create call.
    Version.create(Panel1, "Version", (std::string("Version ") + product_version).c_str(), {12, 36, 320, 17});
    Copyright.create(Panel1, "Copyright", maker::rights_notice, {12, 60, 320, 17});
    Label1.create(Panel1, "Label1", (std::string("Support email: ") + maker::support_address).c_str(),
                  {12, 84, 330, 17});
    Comments.create(Panel1, "Comments", "Legal agreement is in license.txt file.", {12, 112, 317, 33},
                    style::word_wrap);
    OKButton.create(*this, "OKButton", "OK", {137, 174, 92, 30}, style::default_button);
    // Clicking OK ends the modal run with the ok result.
    OKButton.on_click([this] { end_modal(modal_result::ok); });
    CenterOnScreen(*this);
}

}  // namespace brevano
