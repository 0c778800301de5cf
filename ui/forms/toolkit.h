#pragma once

// The seam between the windows and a windowing system. The windows are
// written once against the control classes of controls.h; each control holds
// the handle that a toolkit gave it and forwards every call here. A toolkit
// (Win32, GTK, headless for tests) implements this interface and keeps its
// own record behind each handle. Nothing of a system's types or values shows
// here: file filters are lists, dialog options named fields, dates UTC
// seconds; each toolkit converts them to its system's shapes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brevano::forms {

// A backend's own record of one control; only the backend looks inside.
struct native_control;
using handle = native_control*;

enum class kind {
    form,
    panel,
    tab_control,
    group_box,
    label,
    edit,
    memo,
    check_box,
    radio_button,
    push_button,
    speed_button,
    combo_box,
    date_picker,
    time_picker,
    progress_bar,
    menu_bar,
    menu_item,
};

struct bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Look and behaviour that a control kind understands; unknown bits are
// ignored by the others.
namespace style {
constexpr std::uint32_t none = 0;
constexpr std::uint32_t link = 1u << 0;            // label: underlined, reacts to clicks
constexpr std::uint32_t drop_down_list = 1u << 1;  // combo box: choose only, no typing
constexpr std::uint32_t read_only = 1u << 2;       // edit, memo
constexpr std::uint32_t word_wrap = 1u << 3;       // label, memo
constexpr std::uint32_t no_border = 1u << 4;       // memo, panel
constexpr std::uint32_t face_colour = 1u << 5;     // memo: reads like a label
constexpr std::uint32_t raised_inner = 1u << 6;    // panel bevels
constexpr std::uint32_t lowered_outer = 1u << 7;
constexpr std::uint32_t lowered = 1u << 8;         // panel: one lowered bevel
constexpr std::uint32_t highlight = 1u << 9;       // panel: filled with the selection colour
constexpr std::uint32_t default_button = 1u << 10;  // push button: Enter presses it
constexpr std::uint32_t separator = 1u << 11;      // menu item: a line
constexpr std::uint32_t fixed_dialog = 1u << 12;   // form: fixed border, no resizing
constexpr std::uint32_t close_box_only = 1u << 13;  // form: only the system menu's close box
constexpr std::uint32_t client_size = 1u << 14;     // form: the bounds give the client area, not the outer size
}  // namespace style

// One control to make. The parent is the logical one (a group box holds its
// radio buttons); bounds are relative to the parent's client area. Radio
// buttons exclude each other within their parent; speed buttons with the same
// non-zero group under one parent form a down group (exactly one is down).
struct control_request {
    kind what = kind::panel;
    handle parent = nullptr;
    // The control's name in the window, for tests and tooling; a form's name is
    // also how the system knows it (on Windows its window class is "T" and the name).
    const char* name = "";
    const char* text = "";  // caption, text, or a menu item's caption
    bounds box;
    std::uint32_t look = style::none;
    int group = 0;
    int font_height = 13;  // pixels, for forms (their controls inherit it)
};

// click and change as the user makes them; close when the user asks a form
// to close (its close box): with a handler the form closes only if the
// handler closes it.
enum class event { click, change, close };

enum class box_icon { none, warning, error, exclamation, information };
// ok_cancel answers ok or cancel (also when the box is closed).
enum class box_buttons { ok, ok_cancel };
// What a modal form or a message box ended with.
enum class modal_result { none = 0, ok = 1, cancel = 2 };

// One entry of a file dialog's type list: the text the user reads and the
// patterns it stands for, separated by ";" ("*.htm;*.html;*.shtml").
struct file_filter {
    std::string label;
    std::string patterns;
};

// What an open or save dialog does beyond asking for a file.
struct file_dialog_options {
    bool overwrite_prompt = false;  // save: the user confirms replacing a file that exists
    // open: the dialog's "read-only" choice, where the system offers one; the
    // user's answer comes back here
    bool read_only = false;
};

// A common open or save dialog: the fields are those that the file dialog
// object hands over, the results come back in the same record.
struct file_dialog_request {
    handle owner = nullptr;
    bool save = false;
    std::vector<file_filter> filters;
    int filter_index = 1;  // the entry shown first, from 1
    std::string initial_name;
    std::string initial_dir;
    std::string title;
    std::string default_ext;
    file_dialog_options options;
    // results
    std::string path;
    int name_offset = -1;
};

struct folder_dialog_request {
    handle owner = nullptr;
    std::string initial_dir;
    std::string title;
    // result: a folder of the file system, when one was chosen
    std::string path;
};

class toolkit {
public:
    virtual ~toolkit() = default;

    // Controls. A form has no parent; destroying a form destroys its
    // controls. Every other call is ignored for a null handle.
    virtual handle create(const control_request& request) = 0;
    virtual void destroy(handle form) = 0;
    virtual void set_text(handle h, const std::string& text) = 0;
    virtual std::string text(handle h) const = 0;
    virtual void set_enabled(handle h, bool on) = 0;
    virtual bool enabled(handle h) const = 0;
    virtual void set_visible(handle h, bool on) = 0;
    virtual bool visible(handle h) const = 0;
    virtual void set_bounds(handle h, const bounds& box) = 0;
    virtual bounds get_bounds(handle h) const = 0;
    // check boxes, radio buttons, and speed buttons (down) and menu items
    virtual void set_checked(handle h, bool on) = 0;
    virtual bool checked(handle h) const = 0;
    // combo boxes and tab controls: a list of texts and the selected index (-1 none)
    virtual void add_item(handle h, const std::string& text) = 0;
    virtual void clear_items(handle h) = 0;
    virtual int item_count(handle h) const = 0;
    virtual std::string item(handle h, int index) const = 0;
    virtual void set_item_index(handle h, int index) = 0;
    virtual int item_index(handle h) const = 0;
    // date and time pickers: a moment in UTC seconds since 1970, which the
    // picker shows as a local date or a local time of day; the user's change
    // keeps the other part of the moment
    virtual void set_date_time(handle h, std::int64_t utc) = 0;
    virtual std::int64_t date_time(handle h) const = 0;
    // progress bars
    virtual void set_progress(handle h, int position, int maximum) = 0;
    // speed buttons: the tool tip and the name of a picture among the program's resources
    virtual void set_hint(handle h, const std::string& hint) = 0;
    virtual void set_glyph(handle h, const std::string& glyph) = 0;
    // menu items: "Ctrl+M", "F1"
    virtual void set_shortcut(handle h, const std::string& shortcut) = 0;
    virtual void on(handle h, event e, std::function<void()> handler) = 0;

    // Forms.
    virtual void show(handle form) = 0;
    virtual modal_result show_modal(handle form) = 0;
    virtual void end_modal(handle form, modal_result result) = 0;
    virtual void close(handle form) = 0;
    // Draws the form now, without waiting for the message loop.
    virtual void repaint(handle form) = 0;
    virtual bounds screen() const = 0;

    // Common boxes and dialogs; each blocks until the user answers.
    virtual modal_result message_box(handle owner, const std::string& text, const std::string& caption,
                                     box_icon icon, box_buttons buttons) = 0;
    // True when the user confirmed a file (the request then holds it).
    virtual bool run_file_dialog(file_dialog_request& request) = 0;
    virtual bool run_folder_dialog(folder_dialog_request& request) = 0;

    // The application: its title, the message loop that runs until the main
    // form closes, timers and work posted from other threads.
    virtual void set_title(const std::string& title) = 0;
    // The help event (F1 on a control with a help context: command, context,
    // and whether the system's own help engine should run; answers whether
    // it was handled) and the hint event (a control's tool tip changed).
    virtual void on_help(std::function<bool(int command, int data, bool& call_help)> handler) = 0;
    virtual void on_hint(std::function<void()> handler) = 0;
    virtual void run(handle main_form) = 0;
    // Calls tick on the window thread every interval milliseconds until
    // stopped; answers an id for stop_timer (0 when no timer could be made).
    virtual int start_timer(int interval_ms, std::function<void()> tick) = 0;
    virtual void stop_timer(int id) = 0;
    // Runs work on the window thread soon; may be called from any thread.
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace brevano::forms
