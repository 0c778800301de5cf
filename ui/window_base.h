#pragma once

#include <vector>

#include "core/kkval.h"
#include "ui/forms/application.h"
#include "ui/forms/controls.h"
#include "ui/shell_open.h"

namespace brevano {

// The base of the main window: the product caption, a table of help topics
// and the application's help and hint events.
class window_base : public forms::form {
public:
    window_base(forms::application& app, shell_opener opener, const char* name,
                          const forms::bounds& box);

    // The application's help event: opens the topic of the help context
    // (the first one for a context outside the table) and keeps the
    // system's own help engine out; false when there is no table.
    bool ApplicationHelp(int command, int data, bool& call_help);
    // Opens help_folder + name; a warning names the path when that fails.
    void OpenHelpTopic(const char* name);
    // The application's hint event; nothing to do here.
    virtual void ApplicationHint() {}

    forms::application& application() const { return app_; }
    // A warning box owned by this form, with the product title as caption.
    void ShowWarning(const kkval& text);

    int help_topic_count = 0;
    std::vector<const char*> help_topics;  // the names are not owned
    kkval help_folder = kkval("");

protected:
    forms::application& app_;
    shell_opener shell_open_;
};

// Places the form in the middle of the whole screen; an axis where the form
// is larger than the screen gets 0.
void CenterOnScreen(forms::form& form);

}  // namespace brevano
