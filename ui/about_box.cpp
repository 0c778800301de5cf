/*
 * Builds the about_box dialog inside a fixed-size frame. A bordered notice_panel holds labels for
 * the product title, the version, the rights notice, the support address and the licence note. The
 * last label word-wraps over a 33-pixel-high area, so the sentence can take two lines. An OK
 * button sits under the panel, and the box is centred on screen at the end.
 */
#include "ui/about_box.h"

#include <string>

#include "core/product.h"
#include "ui/window_base.h"
#include "ui/maker.h"

namespace brevano {

about_box::about_box(forms::application& app) {
    using namespace forms;
    create(app.toolkit(), "about_box", "About", {0, 0, 367, 209}, style::client_size | style::fixed_dialog, 14);
    notice_panel.create(*this, "notice_panel", "", {10, 10, 346, 151}, style::raised_inner | style::lowered_outer);
    product_label.create(notice_panel, "product_label", product_title, {12, 12, 320, 17});
    version_label.create(notice_panel, "version_label", (std::string("Version ") + product_version).c_str(),
                         {12, 36, 320, 17});
    rights_label.create(notice_panel, "rights_label", maker::rights_notice, {12, 60, 320, 17});
    // "Support email: " and maker::support_address are joined into a temporary string that lasts
    // for this call only.
    support_label.create(notice_panel, "support_label",
                         (std::string("Support email: ") + maker::support_address).c_str(), {12, 84, 330, 17});
    agreement_label.create(notice_panel, "agreement_label", "Legal agreement is in license.txt file.",
                           {12, 112, 317, 33}, style::word_wrap);
    ok_button.create(*this, "ok_button", "OK", {137, 174, 92, 30}, style::default_button);
    // The lambda holds this, so the click ends this box's own modal run with the ok result.
    ok_button.on_click([this] { end_modal(modal_result::ok); });
    CenterOnScreen(*this);
}

}  // namespace brevano
