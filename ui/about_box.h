#pragma once

#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The About box: product, version, the maker's notices and where the
// legal agreement is.
class about_box : public forms::form {
public:
    explicit about_box(forms::application& app);

    forms::panel notice_panel;
    forms::label product_label;
    forms::label version_label;
    forms::label rights_label;
    forms::label support_label;
    forms::label agreement_label;
    forms::push_button ok_button;
};

}  // namespace brevano
