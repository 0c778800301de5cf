#pragma once

#include "core/kkval.h"
#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The window that shows a template's description.
class TForm2 : public forms::form {
public:
    explicit TForm2(forms::application& app);

    // Shows text (its line ends made CR LF, stray CRs dropped) under caption,
    // modally.
    forms::modal_result ShowDescription(const kkval& caption, const kkval& text);

    forms::memo Memo1;
    forms::push_button Button1;
};

}  // namespace brevano
