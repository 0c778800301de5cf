#pragma once

// The forms layer over GTK 3. Controls are made as the windows ask for them
// and laid out when their form is first shown: the children of a container
// are grouped into rows by their top edge and packed into boxes, so that GTK
// sizes them with its own fonts and spacing while the order, the indents and
// the relative widths of the windows stay. Only a lowered panel (the progress
// strip, whose inner bar moves) keeps exact pixel positions.

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

// The GTK record of one control.
struct native_control {
    forms::kind what = kind::panel;
    native_control* parent = nullptr;
    std::vector<native_control*> children;
    std::string name;
    std::string text;  // kept for the controls whose widget shows it otherwise (links, pickers)
    bounds box;
    std::uint32_t look = 0;
    int group = 0;
    bool visible = true;
    bool laid_out = false;
    int muted = 0;  // > 0 while the program changes the widget: no events then
    std::map<event, std::function<void()>> handlers;
    class gtk_toolkit* kit = nullptr;

    GtkWidget* outer = nullptr;      // what the parent packs
    GtkWidget* widget = nullptr;     // what holds the state (entry, toggle, window, ...)
    GtkWidget* children_box = nullptr;  // where children go: rows box, fixed area, notebook, menu
    GtkWidget* radio_leader = nullptr;  // hidden radio button of this container's group: "none checked"
    std::vector<GtkWidget*> pages;      // tab control: one box per tab
    std::vector<std::string> items;     // tab control: the tabs' texts
    std::int64_t date_time = 0;         // date and time pickers: the moment, UTC seconds
    GtkWidget* clock = nullptr;  // time picker: one spin button over the seconds of the day
    GtkWidget* calendar = nullptr;
    GtkWidget* popover = nullptr;
    // forms
    GtkAccelGroup* accel = nullptr;
    GMainLoop* modal_loop = nullptr;
    modal_result result = modal_result::none;
};

class gtk_toolkit : public toolkit {
public:
    gtk_toolkit();
    ~gtk_toolkit() override;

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

    // Runs the handler of e on h unless the program itself is changing h.
    void fire(handle h, event e);
    // The GTK window of a form, for tests and tooling.
    static GtkWidget* window_of(handle form) { return form ? form->widget : nullptr; }

private:
    struct timer {
        guint source = 0;
        std::function<void()> tick;
    };
    static gboolean on_timer(gpointer data);

    void make_widget(native_control& c, const control_request& request);
    void make_menu_item(native_control& c);
    void attach_to_fixed(native_control& c);
    void lay_out(native_control& container);
    void ensure_laid_out(native_control& form);
    GtkWindow* window_for(handle owner) const;

    std::vector<std::unique_ptr<native_control>> controls_;
    std::function<bool(int, int, bool&)> help_handler_;
    std::function<void()> hint_handler_;
    std::map<int, timer> timers_;
    int next_timer_ = 1;
    native_control* main_form_ = nullptr;
    GtkCssProvider* css_ = nullptr;
};

}  // namespace brevano::forms
