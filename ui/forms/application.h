#pragma once

// The application object: the program's title (task bar), the help and hint
// events, the message loop, timers, and work handed back to the window thread.

#include <functional>
#include <string>

#include "ui/forms/controls.h"

namespace brevano::forms {

class application {
public:
    explicit application(forms::toolkit& kit) : toolkit_(kit) {}

    forms::toolkit& toolkit() const { return toolkit_; }
    void set_title(const std::string& title) { toolkit_.set_title(title); }
    void on_help(std::function<bool(int command, int data, bool& call_help)> handler) {
        toolkit_.on_help(std::move(handler));
    }
    void on_hint(std::function<void()> handler) { toolkit_.on_hint(std::move(handler)); }
    // Runs the message loop until main_form closes.
    void run(form& main_form) { toolkit_.run(main_form.native()); }
    int start_timer(int interval_ms, std::function<void()> tick) {
        return toolkit_.start_timer(interval_ms, std::move(tick));
    }
    void stop_timer(int id) { toolkit_.stop_timer(id); }
    void post(std::function<void()> work) { toolkit_.post(std::move(work)); }

private:
    forms::toolkit& toolkit_;
};

}  // namespace brevano::forms
