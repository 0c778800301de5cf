#pragma once

// A toolkit that keeps every control in memory and draws nothing, for tests:
// they find controls by name, set texts, click, pick list entries and tabs,
// answer the next message box, modal form or dialog, run timers and posted
// work, and read what the windows showed. Clicks behave as a user's would:
// a disabled or hidden control (or one inside such a parent) takes none;
// check boxes toggle, radio buttons exclude their siblings, grouped speed
// buttons stay down one at a time.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

class headless_toolkit : public toolkit {
public:
    headless_toolkit();
    ~headless_toolkit() override;

    // What a message box showed.
    struct shown_box {
        std::string owner;  // the owner form's name, empty for none
        std::string text;
        std::string caption;
        box_icon icon = box_icon::none;
    };
    // What a modal form showed when it opened.
    struct shown_form {
        std::string name;
        std::string caption;
    };

    // Finding and reading.
    handle find(const std::string& form_name, const std::string& control_name) const;
    handle find_form(const std::string& form_name) const;
    std::string name(handle h) const;
    forms::kind kind_of(handle h) const;
    std::vector<handle> children(handle h) const;
    std::string hint(handle h) const;
    std::string glyph(handle h) const;
    std::string shortcut(handle h) const;
    std::uint32_t look(handle h) const;
    int progress(handle h) const;
    // Shown and enabled along the whole chain of parents up to the form.
    bool reachable(handle h) const;

    // Driving, as the user. Each answers false when the control took nothing.
    bool click(handle h);
    bool type_text(handle h, const std::string& text);
    bool select_item(handle h, int index);  // combo box entry or tab
    // Presses the menu item whose shortcut is given, in form.
    bool press_shortcut(handle form, const std::string& shortcut);
    // The form's close box: its close handler decides, without one it closes.
    void close_box(handle form);

    // The answers of the next boxes and dialogs, in order; without one a box
    // or modal form answers OK and a dialog is cancelled.
    void answer_box(modal_result r) { box_answers_.push_back(r); }
    void answer_file(const std::string& path) { file_answers_.push_back({true, path}); }
    void cancel_file() { file_answers_.push_back({false, ""}); }
    void answer_folder(const std::string& path) { folder_answers_.push_back({true, path}); }
    void cancel_folder() { folder_answers_.push_back({false, ""}); }
    // Called while a modal form is open, with the form; what it answers is
    // the form's result. Without one the form answers OK.
    void while_modal(std::function<modal_result(handle)> hook) { modal_hook_ = std::move(hook); }

    std::vector<shown_box> boxes;
    std::vector<shown_form> modals;
    std::vector<file_dialog_request> file_dialogs;
    std::vector<folder_dialog_request> folder_dialogs;
    std::string title;
    int repaints = 0;
    bounds screen_box{0, 0, 1024, 768};

    // Runs each timer that is running once; answers how many ran.
    int run_timers();
    // Runs the work posted so far; answers how many pieces ran.
    int run_posted();
    int running_timers() const { return static_cast<int>(timers_.size()); }
    // The installed application handlers.
    bool help(int command, int data, bool& call_help);
    void hint() {
        if (hint_handler_) hint_handler_();
    }

    // toolkit
    handle create(const control_request& request) override;
    void destroy(handle form) override;
    void set_text(handle h, const std::string& text) override;
    std::string text(handle h) const override;
    void set_enabled(handle h, bool on) override;
    bool enabled(handle h) const override;
    void set_visible(handle h, bool on) override;
    bool visible(handle h) const override;
    void set_bounds(handle h, const bounds& box) override;
    bounds get_bounds(handle h) const override;
    void set_checked(handle h, bool on) override;
    bool checked(handle h) const override;
    void add_item(handle h, const std::string& text) override;
    void clear_items(handle h) override;
    int item_count(handle h) const override;
    std::string item(handle h, int index) const override;
    void set_item_index(handle h, int index) override;
    int item_index(handle h) const override;
    void set_date_time(handle h, std::int64_t utc) override;
    std::int64_t date_time(handle h) const override;
    void set_progress(handle h, int position, int maximum) override;
    void set_hint(handle h, const std::string& hint) override;
    void set_glyph(handle h, const std::string& glyph) override;
    void set_shortcut(handle h, const std::string& shortcut) override;
    void on(handle h, event e, std::function<void()> handler) override;
    void show(handle form) override;
    modal_result show_modal(handle form) override;
    void end_modal(handle form, modal_result result) override;
    void close(handle form) override;
    void repaint(handle form) override;
    bounds screen() const override { return screen_box; }
    modal_result message_box(handle owner, const std::string& text, const std::string& caption, box_icon icon,
                             box_buttons buttons) override;
    bool run_file_dialog(file_dialog_request& request) override;
    bool run_folder_dialog(folder_dialog_request& request) override;
    void set_title(const std::string& text) override { title = text; }
    void on_help(std::function<bool(int, int, bool&)> handler) override { help_handler_ = std::move(handler); }
    void on_hint(std::function<void()> handler) override { hint_handler_ = std::move(handler); }
    void run(handle main_form) override;
    int start_timer(int interval_ms, std::function<void()> tick) override;
    void stop_timer(int id) override;
    void post(std::function<void()> work) override;

private:
    struct answer {
        bool confirmed;
        std::string path;
    };

    void fire(handle h, event e);

    std::vector<std::unique_ptr<native_control>> controls_;
    std::deque<modal_result> box_answers_;
    std::deque<answer> file_answers_;
    std::deque<answer> folder_answers_;
    std::function<modal_result(handle)> modal_hook_;
    std::function<bool(int, int, bool&)> help_handler_;
    std::function<void()> hint_handler_;
    std::map<int, std::function<void()>> timers_;
    int next_timer_ = 1;
    std::mutex posted_lock_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace brevano::forms
