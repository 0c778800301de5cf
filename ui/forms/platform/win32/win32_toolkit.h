#pragma once

// The toolkit of Windows: user32 windows and comctl32 common controls (version
// 6 through the program's manifest), the comdlg32 file dialogs and the
// shell's folder dialog. Each handle is the toolkit's record of one control.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

struct win32_control;

class win32_toolkit : public toolkit {
public:
    win32_toolkit();
    ~win32_toolkit() override;

    // For tests and tools: the window of a control (a menu item has none),
    // and the control's name.
    void* window_of(handle h) const;
    std::string name_of(handle h) const;
    // The control whose window is w, or null.
    handle control_of(void* w) const;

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
    bounds screen() const override;
    modal_result message_box(handle owner, const std::string& text, const std::string& caption, box_icon icon,
                             box_buttons buttons) override;
    bool run_file_dialog(file_dialog_request& request) override;
    bool run_folder_dialog(folder_dialog_request& request) override;
    void set_title(const std::string& title) override;
    void on_help(std::function<bool(int, int, bool&)> handler) override { help_handler_ = std::move(handler); }
    void on_hint(std::function<void()> handler) override { hint_handler_ = std::move(handler); }
    void run(handle main_form) override;
    int start_timer(int interval_ms, std::function<void()> tick) override;
    void stop_timer(int id) override;
    void post(std::function<void()> work) override;

    // Handles one message of the thread's queue, waiting for one when wait
    // is set; false once the loop should end (the main form is gone).
    bool pump(bool wait);

    // The window procedures' way in; not for callers.
    struct access;

private:
    friend struct access;
    win32_control* record(handle h) const;
    void dispatch(win32_control* c, event e);
    void command(void* window, unsigned code, void* child, unsigned id);
    void rebuild_accelerators(win32_control* form);

    std::vector<std::unique_ptr<win32_control>> controls_;
    std::map<unsigned, win32_control*> by_command_;  // menu items by command id
    unsigned next_command_ = 100;
    win32_control* main_form_ = nullptr;
    void* accelerators_ = nullptr;
    void* font_ = nullptr;
    void* link_font_ = nullptr;
    void* post_window_ = nullptr;
    std::map<std::uintptr_t, std::function<void()>> timers_;
    std::mutex posted_lock_;
    std::vector<std::function<void()>> posted_;
    std::function<bool(int, int, bool&)> help_handler_;
    std::function<void()> hint_handler_;
    std::string title_;
    bool quit_ = false;
};

}  // namespace brevano::forms
