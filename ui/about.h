#pragma once

#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The About box: product, version, the maker's notices and where the
// legal agreement is.
class TAboutBox : public forms::form {
public:
    explicit TAboutBox(forms::application& app);

    forms::panel Panel1;
    forms::label ProductName;
    forms::label Version;
    forms::label Copyright;
    forms::label Label1;
    forms::label Comments;
    forms::push_button OKButton;
};

}  // namespace brevano
