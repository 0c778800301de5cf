/*
 * Builds the description dialog, a read-only, word-wrapped memo over an OK button, centred on the
 * screen; ShowDescription fills memo and caption on each call and waits for the dialog to close.
 */
#include "ui/pop_up_description.h"

#include "ui/app_ui_forms.h"

namespace brevano {

TForm2::TForm2(forms::application& app) {
    using namespace forms;
    create(app.toolkit(), "Form2", "", {0, 0, 477, 215}, style::client_size | style::fixed_dialog | style::close_box_only);
    Memo1.create(*this, "Memo1", "", {8, 16, 465, 161},
                 style::no_border | style::face_colour | style::read_only | style::word_wrap);
    Button1.create(*this, "Button1", "OK", {392, 184, 75, 25}, style::default_button);
    // OK ends the modal loop with ok, which ShowDescription returns.
    Button1.on_click([this] { end_modal(modal_result::ok); });
    CenterOnScreen(*this);
}

forms::modal_result TForm2::ShowDescription(const kkval& caption, const kkval& text) {
    kkval shown(text);
    shown.bytes().fix_line_ends();
    Memo1.set_text(shown.text());
    set_text(caption.text());
    return show_modal();
}

}  // namespace brevano
