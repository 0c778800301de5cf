#pragma once

#include "core/kkval.h"
#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The window that shows a template's description.
class description_window : public forms::form {
public:
    explicit description_window(forms::application& app);

    // Shows text (its line ends made CR LF, stray CRs dropped) under caption,
    // modally.
    forms::modal_result ShowDescription(const kkval& caption, const kkval& text);

    forms::memo text_memo;
    forms::push_button ok_button;
};

}  // namespace brevano
