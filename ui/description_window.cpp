/*
 * Builds a fixed-size dialog holding a read-only, borderless, word-wrapping memo and an OK button,
 * centred on the screen. The OK button ends the modal run with ok. ShowDescription fixes the line
 * ends in a copy of the text, fills the memo and the caption, then blocks in show_modal and
 * returns how the dialog ended.
 */
#include "ui/description_window.h"

#include "ui/window_base.h"

namespace brevano {

description_window::description_window(forms::application& app) {
    using namespace forms;
    create(app.toolkit(), "description_window", "", {0, 0, 477, 215},
           style::client_size | style::fixed_dialog | style::close_box_only);
    text_memo.create(*this, "text_memo", "", {8, 16, 465, 161},
                     style::no_border | style::face_colour | style::read_only | style::word_wrap);
    ok_button.create(*this, "ok_button", "OK", {392, 184, 75, 25}, style::default_button);
    ok_button.on_click([this] { end_modal(modal_result::ok); });
    CenterOnScreen(*this);
}

forms::modal_result description_window::ShowDescription(const kkval& caption, const kkval& text) {
    kkval shown(text);
    shown.bytes().fix_line_ends();
    text_memo.set_text(shown.text());
    set_text(caption.text());
    return show_modal();
}

}  // namespace brevano
