#pragma once

// The controls that the windows are made of. Each object holds the handle its
// toolkit gave it and forwards: the behaviour lives in the windows, the
// drawing and input in the toolkit. Controls are made once, by create, and
// live as long as their form.

#include <functional>
#include <string>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

class control {
public:
    control() = default;
    control(const control&) = delete;
    control& operator=(const control&) = delete;

    handle native() const { return handle_; }
    forms::toolkit& toolkit() const { return *toolkit_; }

    void set_text(const std::string& text) { toolkit_->set_text(handle_, text); }
    std::string text() const { return toolkit_->text(handle_); }
    void set_enabled(bool on) { toolkit_->set_enabled(handle_, on); }
    bool enabled() const { return toolkit_->enabled(handle_); }
    void set_visible(bool on) { toolkit_->set_visible(handle_, on); }
    bool visible() const { return toolkit_->visible(handle_); }
    void set_bounds(const bounds& box) { toolkit_->set_bounds(handle_, box); }
    forms::bounds bounds() const { return toolkit_->get_bounds(handle_); }
    void on_click(std::function<void()> handler) { toolkit_->on(handle_, event::click, std::move(handler)); }
    void on_change(std::function<void()> handler) { toolkit_->on(handle_, event::change, std::move(handler)); }

protected:
    // Makes the control inside parent.
    void make(const control& parent, kind what, const char* name, const char* text, const forms::bounds& box,
              std::uint32_t look, int group = 0);
    void make(forms::toolkit& kit, const control_request& request);

private:
    forms::toolkit* toolkit_ = nullptr;
    handle handle_ = nullptr;
};

// A control of one fixed kind, made by create.
template <kind What>
class simple_control : public control {
public:
    void create(const control& parent, const char* name, const char* text, const forms::bounds& box,
                std::uint32_t look = style::none) {
        make(parent, What, name, text, box, look);
    }
};

using panel = simple_control<kind::panel>;
using group_box = simple_control<kind::group_box>;
using label = simple_control<kind::label>;  // style::link for an underlined link
using edit = simple_control<kind::edit>;
using memo = simple_control<kind::memo>;
using push_button = simple_control<kind::push_button>;

class check_box : public simple_control<kind::check_box> {
public:
    void set_checked(bool on) { toolkit().set_checked(native(), on); }
    bool checked() const { return toolkit().checked(native()); }
};

// Radio buttons exclude each other within their parent when clicked; setting
// one checked by program changes only that one.
class radio_button : public simple_control<kind::radio_button> {
public:
    void set_checked(bool on) { toolkit().set_checked(native(), on); }
    bool checked() const { return toolkit().checked(native()); }
};

// A flat tool button with a picture and a tool tip. Buttons of one non-zero
// group under one parent stay down one at a time.
class speed_button : public control {
public:
    void create(const control& parent, const char* name, const char* caption, const forms::bounds& box,
                int group = 0) {
        make(parent, kind::speed_button, name, caption, box, style::none, group);
    }
    void set_down(bool on) { toolkit().set_checked(native(), on); }
    bool down() const { return toolkit().checked(native()); }
    void set_hint(const std::string& hint) { toolkit().set_hint(native(), hint); }
    void set_glyph(const std::string& glyph) { toolkit().set_glyph(native(), glyph); }
};

// A list of texts with one selected (-1 for none); for the tab control the
// texts are the tabs.
class list_control : public control {
public:
    void add_item(const std::string& text) { toolkit().add_item(native(), text); }
    void clear_items() { toolkit().clear_items(native()); }
    int item_count() const { return toolkit().item_count(native()); }
    std::string item(int index) const { return toolkit().item(native(), index); }
    void set_item_index(int index) { toolkit().set_item_index(native(), index); }
    int item_index() const { return toolkit().item_index(native()); }
};

// Editable, or with style::drop_down_list a choice from the list only; the
// text is the edit text.
class combo_box : public list_control {
public:
    void create(const control& parent, const char* name, const forms::bounds& box,
                std::uint32_t look = style::none) {
        make(parent, kind::combo_box, name, "", box, look);
    }
};

class tab_control : public list_control {
public:
    void create(const control& parent, const char* name, const forms::bounds& box) {
        make(parent, kind::tab_control, name, "", box, style::none);
    }
};

// The date or the time part of a moment, in UTC seconds since 1970, shown in
// local time. Dates use the short date format and a drop-down calendar.
class date_time_picker : public control {
public:
    void create(const control& parent, const char* name, const forms::bounds& box, bool time_part) {
        make(parent, time_part ? kind::time_picker : kind::date_picker, name, "", box, style::none);
    }
    void set_value(std::int64_t utc) { toolkit().set_date_time(native(), utc); }
    std::int64_t value() const { return toolkit().date_time(native()); }
};

class progress_bar : public simple_control<kind::progress_bar> {
public:
    void set_position(int position, int maximum) { toolkit().set_progress(native(), position, maximum); }
};

// The menu bar of a form, and its menus and items: a menu is an item that
// holds items. The shortcut ("Ctrl+M", "F1") works in the whole form.
class menu_bar : public control {
public:
    void create(const control& form, const char* name) { make(form, kind::menu_bar, name, "", {}, style::none); }
};

class menu_item : public control {
public:
    void create(const control& menu, const char* name, const char* caption, const char* shortcut = nullptr) {
        make(menu, kind::menu_item, name, caption, {}, style::none);
        if (shortcut) toolkit().set_shortcut(native(), shortcut);
    }
    void create_separator(const control& menu, const char* name) {
        make(menu, kind::menu_item, name, "-", {}, style::separator);
    }
};

// A top-level window. Its text is its caption; bounds are its outer size.
class form : public control {
public:
    ~form();
    void create(forms::toolkit& kit, const char* name, const char* caption, const forms::bounds& box,
                std::uint32_t look = style::none, int font_height = 13);
    void show() { toolkit().show(native()); }
    modal_result show_modal() { return toolkit().show_modal(native()); }
    void end_modal(modal_result result) { toolkit().end_modal(native(), result); }
    void close() { toolkit().close(native()); }
    void on_close_request(std::function<void()> handler) {
        toolkit().on(native(), event::close, std::move(handler));
    }
    void repaint() { toolkit().repaint(native()); }
};

}  // namespace brevano::forms
