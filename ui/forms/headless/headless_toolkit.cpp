/*
 * Implements the toolkit without a screen. Each control is a native_control record owned by one
 * list, and a handle is a pointer to its record. Creating a control appends a record; destroying a
 * form removes it together with every record beneath it. The setters and getters only store and
 * read fields, and ignore null handles. The simulated user actions check that their target can be
 * reached and change state as a user would before firing the handler. Dialogs, message boxes and
 * modal runs are logged and answered from queues or a hook, and timers and posted work run only
 * when run_timers or run_posted is called.
 */
#include "ui/forms/headless/headless_toolkit.h"

#include <algorithm>

namespace brevano::forms {

// The headless record of one control.
struct native_control {
    forms::kind what = kind::panel;
    native_control* parent = nullptr;
    std::string name;
    std::string text;
    bounds box;
    std::uint32_t look = 0;
    int group = 0;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::vector<std::string> items;
    int item_index = -1;
    std::int64_t date_time = 0;
    // Holds a whole percentage, not the raw position; see set_progress.
    int progress = 0;
    std::string hint;
    std::string glyph;
    std::string shortcut;
    std::map<event, std::function<void()>> handlers;
    // Set by end_modal during a modal run; none means no end was asked for.
    modal_result result = modal_result::none;
};

headless_toolkit::headless_toolkit() = default;
headless_toolkit::~headless_toolkit() = default;


namespace {
// Walks up the parents to the top record; a form gives itself.
native_control* form_of(native_control* c) {
    while (c && c->parent) c = c->parent;
    return c;
}
}  // namespace

// The first form with that name, in creation order.
handle headless_toolkit::find_form(const std::string& form_name) const {
    for (const auto& c : controls_)
        if (c->what == kind::form && c->name == form_name) return c.get();
    return nullptr;
}

// Searches every record at any depth whose top record is the named form, skipping the form itself;
// the first match in creation order wins.
handle headless_toolkit::find(const std::string& form_name, const std::string& control_name) const {
    native_control* form = find_form(form_name);
    if (!form) return nullptr;
    for (const auto& c : controls_)
        if (c->name == control_name && c.get() != form && form_of(c.get()) == form) return c.get();
    return nullptr;
}

std::string headless_toolkit::name(handle h) const { return h ? h->name : std::string(); }
forms::kind headless_toolkit::kind_of(handle h) const { return h ? h->what : kind::panel; }
std::string headless_toolkit::hint(handle h) const { return h ? h->hint : std::string(); }
std::string headless_toolkit::glyph(handle h) const { return h ? h->glyph : std::string(); }
std::string headless_toolkit::shortcut(handle h) const { return h ? h->shortcut : std::string(); }
std::uint32_t headless_toolkit::look(handle h) const { return h ? h->look : 0; }
int headless_toolkit::progress(handle h) const { return h ? h->progress : 0; }

std::vector<handle> headless_toolkit::children(handle h) const {
    std::vector<handle> out;
    for (const auto& c : controls_)
        if (c->parent == h) out.push_back(c.get());
    return out;
}

// A control can be acted on only if it and each ancestor below the form are enabled and visible.
// The form's own state is not checked, so a form handle is reachable even while hidden, and null
// never is.
bool headless_toolkit::reachable(handle h) const {
    for (native_control* c = h; c && c->what != kind::form; c = c->parent)
        if (!c->enabled || !c->visible) return false;
    return h != nullptr;
}

void headless_toolkit::fire(handle h, event e) {
    auto found = h->handlers.find(e);
    // A missing handler or an empty function does nothing.
    if (found == h->handlers.end() || !found->second) return;
    // a copy, so that a handler may replace itself
    std::function<void()> handler = found->second;
    handler();
}

// Acts like a user click. A check box toggles; a radio button unchecks every radio sibling under
// the same parent; a speed button with a non-zero group stays down alone in its group, while group
// 0 changes nothing; a label accepts the click only with style::link. The state changes before the
// handler fires, so the handler sees the new value.
bool headless_toolkit::click(handle h) {
    if (!reachable(h)) return false;
    if (h->what == kind::menu_item && (h->look & style::separator)) return false;
    switch (h->what) {
    case kind::check_box:
        h->checked = !h->checked;
        break;
    case kind::radio_button:
        for (const auto& c : controls_)
            if (c->parent == h->parent && c->what == kind::radio_button) c->checked = false;
        h->checked = true;
        break;
    case kind::speed_button:
        if (h->group != 0) {
            for (const auto& c : controls_)
                if (c->parent == h->parent && c->what == kind::speed_button && c->group == h->group)
                    c->checked = false;
            h->checked = true;
        }
        break;
    case kind::label:
        if (!(h->look & style::link)) return false;
        break;
    default:
        break;
    }
    fire(h, event::click);
    return true;
}

bool headless_toolkit::type_text(handle h, const std::string& text) {
    if (!reachable(h)) return false;
    // A drop-down-only combo box and any read-only control refuse typing.
    if (h->what == kind::combo_box && (h->look & style::drop_down_list)) return false;
    if (h->look & style::read_only) return false;
    h->text = text;
    // For an editable combo box, the typed text selects the first item that matches it exactly, or
    // none.
    if (h->what == kind::combo_box) {
        auto found = std::find(h->items.begin(), h->items.end(), text);
        h->item_index = found == h->items.end() ? -1 : static_cast<int>(found - h->items.begin());
    }
    fire(h, event::change);
    return true;
}

// Unlike set_item_index, an index out of range is refused rather than turned into -1, and the
// change handler fires.
bool headless_toolkit::select_item(handle h, int index) {
    if (!reachable(h) || index < 0 || index >= static_cast<int>(h->items.size())) return false;
    set_item_index(h, index);
    fire(h, event::change);
    return true;
}

// Clicks the first menu item of that form with the shortcut. If that item cannot be reached, the
// result is false and no other item is tried.
bool headless_toolkit::press_shortcut(handle form, const std::string& shortcut) {
    for (const auto& c : controls_)
        if (c->what == kind::menu_item && c->shortcut == shortcut && form_of(c.get()) == form)
            return click(c.get());
    return false;
}

void headless_toolkit::close_box(handle form) {
    if (!form) return;
    // A close handler takes over the close; without one the form is just hidden.
    if (form->handlers.count(event::close))
        fire(form, event::close);
    else
        close(form);
}

bool headless_toolkit::help(int command, int data, bool& call_help) {
    // call_help starts true, so a handler that leaves it alone asks for help; with no handler the
    // answer is false.
    call_help = true;
    return help_handler_ ? help_handler_(command, data, call_help) : false;
}

int headless_toolkit::run_timers() {
    // a copy: a tick may stop its own timer or start another
    auto timers = timers_;
    int ran = 0;
    for (auto& [id, tick] : timers) {
        // Skips timers stopped earlier in this pass; timers started during the pass wait for the
        // next call.
        if (!timers_.count(id)) continue;
        tick();
        ++ran;
    }
    return ran;
}

int headless_toolkit::run_posted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> hold(posted_lock_);
        // Swapped out under the lock and run outside it, so posted work may post more, which then
        // runs on the next call.
        work.swap(posted_);
    }
    for (auto& w : work) w();
    return static_cast<int>(work.size());
}

handle headless_toolkit::create(const control_request& request) {
    auto c = std::make_unique<native_control>();
    c->what = request.what;
    c->parent = request.parent;
    c->name = request.name ? request.name : "";
    c->text = request.text ? request.text : "";
    c->box = request.box;
    c->look = request.look;
    c->group = request.group;
    // forms open hidden, as windows do until shown
    c->visible = request.what != kind::form;
    controls_.push_back(std::move(c));
    return controls_.back().get();
}

// Removes every record whose top record is form, the form included; handles to them must not be
// used afterwards.
void headless_toolkit::destroy(handle form) {
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                   [form](const std::unique_ptr<native_control>& c) {
                                       return form_of(c.get()) == form;
                                   }),
                    controls_.end());
}

void headless_toolkit::set_text(handle h, const std::string& text) {
    if (h) h->text = text;
}
std::string headless_toolkit::text(handle h) const { return h ? h->text : std::string(); }
void headless_toolkit::set_enabled(handle h, bool on) {
    if (h) h->enabled = on;
}
bool headless_toolkit::enabled(handle h) const { return h && h->enabled; }
void headless_toolkit::set_visible(handle h, bool on) {
    if (h) h->visible = on;
}
bool headless_toolkit::visible(handle h) const { return h && h->visible; }
void headless_toolkit::set_bounds(handle h, const bounds& box) {
    if (h) h->box = box;
}
bounds headless_toolkit::get_bounds(handle h) const { return h ? h->box : bounds{}; }
void headless_toolkit::set_checked(handle h, bool on) {
    if (h) h->checked = on;
}
bool headless_toolkit::checked(handle h) const { return h && h->checked; }
void headless_toolkit::add_item(handle h, const std::string& text) {
    if (h) h->items.push_back(text);
}
void headless_toolkit::clear_items(handle h) {
    if (!h) return;
    h->items.clear();
    h->item_index = -1;
}
int headless_toolkit::item_count(handle h) const { return h ? static_cast<int>(h->items.size()) : 0; }
std::string headless_toolkit::item(handle h, int index) const {
    if (!h || index < 0 || index >= static_cast<int>(h->items.size())) return {};
    return h->items[static_cast<std::size_t>(index)];
}
void headless_toolkit::set_item_index(handle h, int index) {
    if (!h) return;
    // Any index out of range clears the selection: 5 in a three-item list gives -1.
    h->item_index = index >= 0 && index < static_cast<int>(h->items.size()) ? index : -1;
    // a choice shows its text in the combo box's edit part
    if (h->what == kind::combo_box) h->text = h->item_index >= 0 ? h->items[h->item_index] : std::string();
}
int headless_toolkit::item_index(handle h) const { return h ? h->item_index : -1; }
void headless_toolkit::set_date_time(handle h, std::int64_t utc) {
    if (h) h->date_time = utc;
}
std::int64_t headless_toolkit::date_time(handle h) const { return h ? h->date_time : 0; }
void headless_toolkit::set_progress(handle h, int position, int maximum) {
    // Example: position 3 of maximum 8 stores 37, and a maximum of 0 or less stores 0.
    if (h) h->progress = maximum > 0 ? position * 100 / maximum : 0;
}
void headless_toolkit::set_hint(handle h, const std::string& hint) {
    if (h) h->hint = hint;
}
void headless_toolkit::set_glyph(handle h, const std::string& glyph) {
    if (h) h->glyph = glyph;
}
void headless_toolkit::set_shortcut(handle h, const std::string& shortcut) {
    if (h) h->shortcut = shortcut;
}
void headless_toolkit::on(handle h, event e, std::function<void()> handler) {
    if (h) h->handlers[e] = std::move(handler);
}

void headless_toolkit::show(handle form) {
    if (form) form->visible = true;
}

// Logs the form's name and caption, shows the form and asks modal_hook_ how the run ends, which is
// ok when there is no hook. An end_modal call made meanwhile, such as by a button clicked inside
// the hook, overrides the hook's answer. The form is hidden again afterwards.
modal_result headless_toolkit::show_modal(handle form) {
    if (!form) return modal_result::cancel;
    modals.push_back({form->name, form->text});
    form->visible = true;
    form->result = modal_result::none;
    modal_result r = modal_hook_ ? modal_hook_(form) : modal_result::ok;
    if (form->result != modal_result::none) r = form->result;
    form->visible = false;
    return r;
}

void headless_toolkit::end_modal(handle form, modal_result result) {
    if (form) form->result = result;
}

void headless_toolkit::close(handle form) {
    if (form) form->visible = false;
}

void headless_toolkit::repaint(handle) { ++repaints; }

// Logged, then answered from the queued answers in order; once they run out, every box answers ok.
modal_result headless_toolkit::message_box(handle owner, const std::string& text, const std::string& caption,
                                           box_icon icon, box_buttons) {
    boxes.push_back({owner ? owner->name : std::string(), text, caption, icon});
    if (box_answers_.empty()) return modal_result::ok;
    modal_result r = box_answers_.front();
    box_answers_.pop_front();
    return r;
}

// Logs the request and takes the next queued answer, and no answer counts as a cancel. name_offset
// is the position after the last slash or backslash: "C:\out\list.html" gives 7, and a bare name
// gives 0.
bool headless_toolkit::run_file_dialog(file_dialog_request& request) {
    file_dialogs.push_back(request);
    answer a{false, ""};
    if (!file_answers_.empty()) {
        a = file_answers_.front();
        file_answers_.pop_front();
    }
    if (!a.confirmed) return false;
    request.path = a.path;
    std::size_t slash = a.path.find_last_of("\\/");
    request.name_offset = slash == std::string::npos ? 0 : static_cast<int>(slash + 1);
    return true;
}

// Logs the request and answers from its own queue; a cancel leaves request.path as it was.
bool headless_toolkit::run_folder_dialog(folder_dialog_request& request) {
    folder_dialogs.push_back(request);
    answer a{false, ""};
    if (!folder_answers_.empty()) {
        a = folder_answers_.front();
        folder_answers_.pop_front();
    }
    if (!a.confirmed) return false;
    request.path = a.path;
    return true;
}

// There is no message loop here: the main form is only shown, and the call returns at once.
void headless_toolkit::run(handle main_form) { show(main_form); }

// The interval is ignored, since ticks run only through run_timers; ids count up from next_timer_.
int headless_toolkit::start_timer(int, std::function<void()> tick) {
    int id = next_timer_++;
    timers_[id] = std::move(tick);
    return id;
}

// Stopping an unknown or already stopped id does nothing.
void headless_toolkit::stop_timer(int id) { timers_.erase(id); }

// The only method that takes a lock, so other threads can hand work in here while the window
// thread drains it in run_posted.
void headless_toolkit::post(std::function<void()> work) {
    std::lock_guard<std::mutex> hold(posted_lock_);
    posted_.push_back(std::move(work));
}

}  // namespace brevano::forms
