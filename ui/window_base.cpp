/*
 * Creates the common form with the product title as caption and routes help requests to files
 * under help_folder, opened through the injected shell opener, so that a failed open becomes a
 * warning box rather than silence.
 */
#include "ui/window_base.h"

#include "core/product.h"

namespace brevano {

window_base::window_base(forms::application& app, shell_opener opener, const char* name,
                                             const forms::bounds& box)
    : app_(app), shell_open_(std::move(opener)) {
    create(app.toolkit(), name, product_title, box);
}

bool window_base::ApplicationHelp(int, int data, bool& call_help) {
    call_help = false;
    if (help_topic_count == 0) return false;
    int index = data;
    // A context outside 0 to help_topic_count - 1 falls back to topic 0; help_topic_count bounds
    // the index, so help_topics must hold at least that many names.
    if (index < 0 || index >= help_topic_count) index = 0;
    OpenHelpTopic(help_topics[static_cast<std::size_t>(index)]);
    return true;
}

void window_base::OpenHelpTopic(const char* name) {
    kkval path(help_folder);
    path.concat(name);
    if (shell_open_(path)) return;
    kkval message("Can't open help file: ");
    message.concat(path);
    ShowWarning(message);
}

void window_base::ShowWarning(const kkval& text) {
    toolkit().message_box(native(), text.text(), product_title, forms::box_icon::warning, forms::box_buttons::ok);
}

void CenterOnScreen(forms::form& form) {
    forms::bounds screen = form.toolkit().screen();
    forms::bounds box = form.bounds();
    // Example: a screen 1024 wide and a form 477 wide give left (1024 - 477) / 2 = 273.
    box.left = screen.width < box.width ? 0 : (screen.width - box.width) / 2;
    box.top = screen.height < box.height ? 0 : (screen.height - box.height) / 2;
    form.set_bounds(box);
}

}  // namespace brevano
