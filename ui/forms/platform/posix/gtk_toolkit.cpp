/*
 * Implements the forms toolkit on GTK: each control is a native_control record owned by controls_,
 * holding its GTK widgets, its event handlers and the state GTK does not keep for it (box,
 * date_time, items, pages). create fills the record, builds the widgets in make_widget, connects
 * GTK signals to small callbacks that turn them into events through fire, and then adds the
 * control to a menu or lays it out. Changes made by the program go through the muting guard, whose
 * counter fire and the picker callbacks check, so only the user's actions raise events. Forms run
 * in gtk_main or, for show_modal, in a GMainLoop of their own, and timers and posted work run as
 * GLib sources in the same thread.
 */
#include "ui/forms/platform/posix/gtk_toolkit.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>

#include "ui/forms/local_date_time.h"
#include "ui/forms/platform/posix/gtk_names.h"

namespace brevano::forms {

namespace {

// The selection colour behind a highlighted panel (the moving bar of the
// progress strip) and the tool bar's own background.
constexpr const char* toolkit_css =
    ".brevano-highlight { background-color: @theme_selected_bg_color; }\n"
    ".brevano-strip { border: 1px solid @borders; background-color: @theme_base_color; }\n";

// Programmatic changes raise no events, as with the windows' own toolkit.
struct muting {
    // A counter rather than a flag, so guards may nest and the control stays muted until the last
    // guard ends.
    explicit muting(native_control* c) : c_(c) { ++c_->muted; }
    ~muting() { --c_->muted; }
    native_control* c_;
};

template <typename Signal>
void connect(GtkWidget* w, const char* signal, Signal callback, native_control* c) {
    // The record is GTK's user data, so each callback receives its own control without a lookup.
    g_signal_connect(w, signal, G_CALLBACK(callback), c);
}

// Both go through fire, so a muted control or one without a handler for the event does nothing.
void clicked(GtkWidget*, native_control* c) { c->kit->fire(c, event::click); }
void changed(GtkWidget*, native_control* c) { c->kit->fire(c, event::change); }

// A check box and a radio button report the click that turned them on; a
// radio button that another one turned off reports nothing.
void toggled(GtkToggleButton* b, native_control* c) {
    // GTK raises toggled on the radio button that went off as well as on the one that went on;
    // only the one turned on counts as a click.
    if (c->what == kind::radio_button && !gtk_toggle_button_get_active(b)) return;
    c->kit->fire(c, event::click);
}

// Speed buttons of one group: the one pressed goes down and stays down, the
// others come up.
void group_toggled(GtkToggleButton* b, native_control* c) {
    // The set_active calls below raise toggled again; the mute on this button and on each sibling
    // makes those calls return here at once.
    if (c->muted) return;
    muting hold(c);
    // A click on the button that is already down would lift it; pressing it again keeps one button
    // of the group down.
    if (!gtk_toggle_button_get_active(b)) {
        gtk_toggle_button_set_active(b, TRUE);
        return;
    }
    // Only the siblings in the same container share a group number's effect, so equal numbers in
    // two panels form two groups.
    for (native_control* sibling : c->parent->children)
        if (sibling != c && sibling->what == kind::speed_button && sibling->group == c->group) {
            muting quiet(sibling);
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(sibling->widget), FALSE);
        }
    c->kit->fire(c, event::click);
}

gboolean link_activated(GtkLabel*, gchar*, native_control* c) {
    c->kit->fire(c, event::click);
    // TRUE marks the link as handled, so GTK does not try to open the placeholder address set in
    // set_text.
    return TRUE;
}

// connected after the notebook's own handler, so that the new page is current
void tab_switched(GtkNotebook*, GtkWidget*, guint, native_control* c) { c->kit->fire(c, event::change); }

// Paints only the themed background; the brevano-highlight class given in make_widget makes it the
// selection colour.
void paint_highlight(GtkWidget* w, cairo_t* cr, native_control*) {
    GtkStyleContext* style = gtk_widget_get_style_context(w);
    gtk_render_background(style, cr, 0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
}

// The close box: a form with a close handler closes only if the handler closes it.
gboolean form_closing(GtkWidget*, GdkEvent*, native_control* c) {
    // While a modal loop runs, the close box always goes through close, which ends the loop as
    // cancel unless end_modal has already set a result.
    if (c->handlers.count(event::close) && !c->modal_loop) c->kit->fire(c, event::close);
    else c->kit->close(c);
    // TRUE keeps GTK from destroying the window; its widgets stay until destroy.
    return TRUE;
}

GtkWidget* rows_box(int spacing) { return gtk_box_new(GTK_ORIENTATION_VERTICAL, spacing); }

// The local calendar date of a picker's moment; GLib's dates end with the
// year 65535, the pickers show the years 1 to 9999.
GDate date_of(std::int64_t utc) {
    const local_date_time local = local_date_time_of(utc);
    GDate d;
    // A GDate must be cleared before its fields are set.
    g_date_clear(&d, 1);
    // Only the year is clamped: a moment in the year 12000 shows as 9999 with its own month and
    // day.
    g_date_set_dmy(&d, static_cast<GDateDay>(local.day), static_cast<GDateMonth>(local.month),
                   static_cast<GDateYear>(std::clamp<std::int64_t>(local.year, 1, 9999)));
    return d;
}

// The date as the user's locale writes it; the C locale's own form (also of
// C.UTF-8) is the American one with a two-digit year, so without a locale
// the date is written as ISO 8601 (2025-12-15), which no one misreads.
std::string date_text(std::int64_t utc) {
    GDate d = date_of(utc);
    // A null argument only reads the current LC_TIME setting, without changing it.
    const char* locale = setlocale(LC_TIME, nullptr);
    const bool plain = !locale || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
                       std::strcmp(locale, "POSIX") == 0;
    char text[64] = "";
    // Under C.UTF-8, 15 December 2025 reads 2025-12-15; under a named locale, the locale's own %x
    // form.
    g_date_strftime(text, sizeof text, plain ? "%Y-%m-%d" : "%x", &d);
    return text;
}

int seconds_of_day(std::int64_t utc) {
    const local_date_time local = local_date_time_of(utc);
    // 13:45:30 gives 13*3600 + 45*60 + 30 = 49530, the value the time picker's spin button holds.
    return local.hour * 3600 + local.minute * 60 + local.second;
}

void show_date(native_control* c) {
    GDate d = date_of(c->date_time);
    // Muted so that the calendar's day-selected, raised by select_day, is not taken for the user's
    // choice.
    muting hold(c);
    gtk_button_set_label(GTK_BUTTON(c->widget), date_text(c->date_time).c_str());
    // GtkCalendar counts months from 0, GDate from 1.
    gtk_calendar_select_month(GTK_CALENDAR(c->calendar), g_date_get_month(&d) - 1, g_date_get_year(&d));
    gtk_calendar_select_day(GTK_CALENDAR(c->calendar), g_date_get_day(&d));
}

void show_time(native_control* c) {
    muting hold(c);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(c->clock), seconds_of_day(c->date_time));
}

void day_selected(GtkCalendar* calendar, native_control* c) {
    if (c->muted) return;
    guint year = 0, month = 0, day = 0;
    gtk_calendar_get_date(calendar, &year, &month, &day);
    // the day the user chose, at the time of day the moment had
    local_date_time local = local_date_time_of(c->date_time);
    // The calendar's month is 0-based, hence the +1 on the next line.
    local.year = year;
    local.month = static_cast<int>(month) + 1;
    local.day = static_cast<int>(day);
    // Converted back to UTC through the program's conversion handed over when the module started.
    c->date_time = utc_of(local);
    {
        // Only the button's label changes; the calendar already shows the chosen day.
        muting hold(c);
        gtk_button_set_label(GTK_BUTTON(c->widget), date_text(c->date_time).c_str());
    }
    c->kit->fire(c, event::change);
}

// day_selected has already stored the day; a double click only closes the popover.
void day_chosen(GtkCalendar*, native_control* c) { gtk_popover_popdown(GTK_POPOVER(c->popover)); }

void time_changed(GtkSpinButton* clock, native_control* c) {
    if (c->muted) return;
    // the time of day the user set, on the day the moment had
    local_date_time local = local_date_time_of(c->date_time);
    const int second_of_day = gtk_spin_button_get_value_as_int(clock);
    // 49530 seconds give 13 hours, 825 % 60 = 45 minutes and 30 seconds.
    local.hour = second_of_day / 3600;
    local.minute = second_of_day / 60 % 60;
    local.second = second_of_day % 60;
    c->date_time = utc_of(local);
    c->kit->fire(c, event::change);
}

// The seconds of the day as a clock shows them, 13:45:30.
gboolean clock_text(GtkSpinButton* clock, gpointer) {
    // Returning TRUE tells the spin button the text has been set, replacing its plain number.
    const int s = gtk_spin_button_get_value_as_int(clock);
    char text[16];
    g_snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    gtk_entry_set_text(GTK_ENTRY(clock), text);
    return TRUE;
}

// A time the user typed: hours, and optionally minutes and seconds, apart by
// colons; anything else is refused and the clock keeps its time.
gint clock_input(GtkSpinButton* clock, gdouble* value, gpointer) {
    const char* p = gtk_entry_get_text(GTK_ENTRY(clock));
    const int limit[3] = {23, 59, 59}, scale[3] = {3600, 60, 1};
    int total = 0;
    for (int part = 0; part < 3; ++part) {
        int n = 0, digits = 0;
        // At most two digits per part; a third digit then fails as a separator, so "12:345" is
        // refused.
        for (; *p >= '0' && *p <= '9' && digits < 2; ++p, ++digits) n = n * 10 + (*p - '0');
        // An empty part, as in "9:", or a value over its limit, as in "24", is refused.
        if (digits == 0 || n > limit[part]) return GTK_INPUT_ERROR;
        total += n * scale[part];
        // The text may end after any part: "9:5" gives 9*3600 + 5*60 = 32700 seconds.
        if (*p == '\0') {
            *value = total;
            return TRUE;
        }
        if (*p++ != ':') return GTK_INPUT_ERROR;
    }
    return GTK_INPUT_ERROR;  // a fourth part
}

}  // namespace

// The CSS goes to the whole default screen at application priority, so both style classes reach
// every form; it needs GTK to have been initialised first, as the module's entry point does.
gtk_toolkit::gtk_toolkit() {
    css_ = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css_, toolkit_css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_window_set_default_icon_name(program_icon_name);
}

gtk_toolkit::~gtk_toolkit() {
    // Timers go first so no tick runs against controls being destroyed; each destroy call removes
    // the front record with every control under it, so the loop ends.
    for (auto& [id, t] : timers_) g_source_remove(t.source);
    while (!controls_.empty()) destroy(controls_.front().get());
    g_object_unref(css_);
}

void gtk_toolkit::fire(handle h, event e) {
    if (!h || h->muted) return;
    auto found = h->handlers.find(e);
    // A handler stored as an empty std::function counts as none.
    if (found == h->handlers.end() || !found->second) return;
    // a copy, so that a handler may replace itself
    std::function<void()> handler = found->second;
    handler();
}

handle gtk_toolkit::create(const control_request& request) {
    auto owned = std::make_unique<native_control>();
    native_control* c = owned.get();
    c->what = request.what;
    c->parent = request.parent;
    c->name = request.name ? request.name : "";
    c->text = request.text ? request.text : "";
    c->box = request.box;
    c->look = request.look;
    c->group = request.group;
    c->kit = this;
    // The record is not kept for a non-form without a parent; the unique_ptr frees it and the
    // caller gets null.
    if (request.what != kind::form && !request.parent) return nullptr;
    controls_.push_back(std::move(owned));
    // children keeps creation order, which group_toggled walks.
    if (c->parent) c->parent->children.push_back(c);
    make_widget(*c, request);
    // A memo's scrolled window and its text view both carry the name.
    gtk_widget_set_name(c->outer, c->name.c_str());
    if (c->widget != c->outer) gtk_widget_set_name(c->widget, c->name.c_str());
    // the widgets live as long as the record; the containers hold them once laid out
    g_object_ref_sink(c->outer);
    // Forms stay hidden until show, show_modal or set_visible.
    if (c->what != kind::form) gtk_widget_show(c->outer);
    // Menu bars and items are placed by make_menu_item; other controls are laid out now only when
    // their parent already was, otherwise with their form's first show.
    if (c->what == kind::menu_bar || c->what == kind::menu_item) {
        make_menu_item(*c);
    } else if (c->parent && c->parent->laid_out) {
        lay_out(*c->parent);
    }
    return c;
}

// Sets c.outer to the widget placed in the parent and c.widget to the one whose text and state are
// read and written; they differ for a memo (scrolled window around a text view). children_box,
// when set, is where child controls go.
void gtk_toolkit::make_widget(native_control& c, const control_request& request) {
    native_control* self = &c;
    GtkWidget* w = nullptr;
    switch (c.what) {
    case kind::form:
        w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(w), c.text.c_str());
        gtk_window_set_default_size(GTK_WINDOW(w), c.box.width, c.box.height);
        if (c.look & style::fixed_dialog) gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
        if (c.look & style::close_box_only) gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
        // Each form has its own accelerator group; set_shortcut finds it by walking up from a menu
        // item.
        c.accel = gtk_accel_group_new();
        gtk_window_add_accel_group(GTK_WINDOW(w), c.accel);
        // A vertical box, so the menu bar can be packed above everything else.
        c.children_box = rows_box(0);
        gtk_container_add(GTK_CONTAINER(w), c.children_box);
        gtk_widget_show(c.children_box);
        connect(w, "delete-event", form_closing, self);
        break;
    case kind::panel:
        if (c.look & style::lowered) {
            // the progress strip: its bar moves by exact positions
            w = gtk_fixed_new();
            gtk_style_context_add_class(gtk_widget_get_style_context(w), "brevano-strip");
            gtk_widget_set_size_request(w, c.box.width, c.box.height);
            // A GtkFixed as its own children box lets set_bounds place the bar at exact pixels.
            c.children_box = w;
        } else if (c.look & style::highlight) {
            w = gtk_drawing_area_new();
            gtk_style_context_add_class(gtk_widget_get_style_context(w), "brevano-highlight");
            connect(w, "draw", paint_highlight, self);
        } else if (c.look & (style::raised_inner | style::lowered_outer)) {
            w = gtk_frame_new(nullptr);
            gtk_frame_set_shadow_type(GTK_FRAME(w), GTK_SHADOW_ETCHED_IN);
            c.children_box = rows_box(6);
            gtk_container_add(GTK_CONTAINER(w), c.children_box);
            gtk_widget_show(c.children_box);
        } else {
            w = c.children_box = rows_box(6);
        }
        break;
    case kind::group_box:
        w = gtk_frame_new(c.text.c_str());
        c.children_box = rows_box(6);
        gtk_container_add(GTK_CONTAINER(w), c.children_box);
        gtk_widget_show(c.children_box);
        break;
    case kind::tab_control:
        w = c.children_box = gtk_notebook_new();
        g_signal_connect_after(w, "switch-page", G_CALLBACK(tab_switched), self);
        break;
    case kind::label:
        w = gtk_label_new(nullptr);
        // Text starts at the left edge instead of being centred.
        gtk_label_set_xalign(GTK_LABEL(w), 0);
        if (c.look & style::word_wrap) gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
        if (c.look & style::link) connect(w, "activate-link", link_activated, self);
        // Set before set_text, which writes through c.widget.
        c.widget = w;
        set_text(self, c.text);
        break;
    case kind::edit:
        w = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(w), c.text.c_str());
        if (c.look & style::read_only) gtk_editable_set_editable(GTK_EDITABLE(w), FALSE);
        connect(w, "changed", changed, self);
        break;
    case kind::memo: {
        GtkWidget* view = gtk_text_view_new();
        if (c.look & style::word_wrap) gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
        if (c.look & style::read_only) {
            gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
            gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
        }
        w = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(w), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
        if (!(c.look & style::no_border)) gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(w), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(w), view);
        gtk_widget_show(view);
        c.widget = view;
        // A memo's change signal comes from its text buffer, not from the view.
        g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed", G_CALLBACK(changed), self);
        break;
    }
    case kind::check_box:
        w = gtk_check_button_new_with_label(c.text.c_str());
        connect(w, "toggled", toggled, self);
        break;
    case kind::radio_button: {
        native_control* p = c.parent;
        // One hidden leader per container joins all its radio buttons into one group; it holds the
        // group's active state from the start and later stands for "none checked". The reference
        // taken here is dropped in destroy.
        if (!p->radio_leader) p->radio_leader = g_object_ref_sink(gtk_radio_button_new(nullptr));
        w = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(p->radio_leader), c.text.c_str());
        connect(w, "toggled", toggled, self);
        break;
    }
    case kind::push_button:
        w = gtk_button_new_with_label(c.text.c_str());
        connect(w, "clicked", clicked, self);
        break;
    case kind::speed_button:
        // A non-zero group makes a button that stays down, handled by group_toggled; group 0 makes
        // a plain click button.
        if (c.group != 0) {
            w = gtk_toggle_button_new();
            connect(w, "toggled", group_toggled, self);
        } else {
            w = gtk_button_new();
            connect(w, "clicked", clicked, self);
        }
        if (!c.text.empty()) gtk_button_set_label(GTK_BUTTON(w), c.text.c_str());
        // A button with only a picture gets no relief, as on a tool bar.
        gtk_button_set_relief(GTK_BUTTON(w), c.text.empty() ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
        gtk_widget_set_focus_on_click(w, FALSE);
        break;
    case kind::combo_box:
        // A drop-down list offers only its items; otherwise the box also takes typed text.
        w = (c.look & style::drop_down_list) ? gtk_combo_box_text_new() : gtk_combo_box_text_new_with_entry();
        connect(w, "changed", changed, self);
        break;
    case kind::date_picker: {
        w = gtk_menu_button_new();
        c.calendar = gtk_calendar_new();
        c.popover = gtk_popover_new(w);
        gtk_container_add(GTK_CONTAINER(c.popover), c.calendar);
        gtk_container_set_border_width(GTK_CONTAINER(c.popover), 6);
        gtk_widget_show(c.calendar);
        gtk_menu_button_set_popover(GTK_MENU_BUTTON(w), c.popover);
        g_signal_connect(c.calendar, "day-selected", G_CALLBACK(day_selected), self);
        g_signal_connect(c.calendar, "day-selected-double-click", G_CALLBACK(day_chosen), self);
        c.widget = w;
        show_date(self);
        break;
    }
    case kind::time_picker: {
        // one line, as wide as its text: the buttons step by a minute, and
        // the time can be typed
        w = c.clock = gtk_spin_button_new_with_range(0, 86399, 60);
        // The arrows step by a minute, Page Up and Page Down by an hour; wrapping carries the
        // value past either end of the day.
        gtk_spin_button_set_increments(GTK_SPIN_BUTTON(w), 60, 3600);
        gtk_spin_button_set_wrap(GTK_SPIN_BUTTON(w), TRUE);
        // made numeric, it would take no ":"; a time it cannot read keeps the one shown
        gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(w), FALSE);
        // A value the input handler refuses leaves the shown time.
        gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(w), GTK_UPDATE_IF_VALID);
        gtk_entry_set_width_chars(GTK_ENTRY(w), 8);
        // These two handlers need no record: they only convert between seconds and the shown text.
        g_signal_connect(w, "output", G_CALLBACK(clock_text), nullptr);
        g_signal_connect(w, "input", G_CALLBACK(clock_input), nullptr);
        g_signal_connect(w, "value-changed", G_CALLBACK(time_changed), self);
        c.widget = w;
        show_time(self);
        break;
    }
    case kind::progress_bar:
        w = gtk_progress_bar_new();
        break;
    case kind::menu_bar:
        w = c.children_box = gtk_menu_bar_new();
        break;
    case kind::menu_item:
        if (c.look & style::separator) {
            w = gtk_separator_menu_item_new();
        } else {
            w = gtk_menu_item_new_with_mnemonic(mnemonic_text(c.text).c_str());
            connect(w, "activate", clicked, self);
        }
        break;
    }
    (void)request;
    c.outer = w;
    // Kinds that did not set c.widget use the outer widget for both roles.
    if (!c.widget) c.widget = w;
}

void gtk_toolkit::make_menu_item(native_control& c) {
    native_control* p = c.parent;
    if (c.what == kind::menu_bar) {
        // the menu bar sits above everything else of its form
        gtk_box_pack_start(GTK_BOX(p->children_box), c.outer, FALSE, FALSE, 0);
        // Moved to position 0 in case other controls were packed into the form's box before the
        // menu bar.
        gtk_box_reorder_child(GTK_BOX(p->children_box), c.outer, 0);
        return;
    }
    // The first child of a menu item creates its submenu, which becomes that item's children box.
    if (p->what == kind::menu_item && !p->children_box) {
        p->children_box = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(p->children_box), nullptr);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(p->widget), p->children_box);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(p->children_box), c.outer);
}

// The window goes first; then controls_ is split into the records whose top ancestor is this form
// and the rest, which keep their order.
void gtk_toolkit::destroy(handle form) {
    if (!form) return;
    // Cleared so that show_modal does not make later dialogs transient for a destroyed window.
    if (main_form_ == form) main_form_ = nullptr;
    gtk_widget_destroy(form->widget);
    std::vector<std::unique_ptr<native_control>> kept;
    std::vector<std::unique_ptr<native_control>> gone;
    for (auto& c : controls_) {
        native_control* top = c.get();
        while (top->parent) top = top->parent;
        (top == form ? gone : kept).push_back(std::move(c));
    }
    controls_ = std::move(kept);
    // the controls before their containers, the form last: a widget lets go of its parent when it goes
    std::reverse(gone.begin(), gone.end());
    for (auto& c : gone) {
        // Drops the references taken in create and make_widget; the records are freed when gone
        // leaves scope, after all unrefs.
        if (c->radio_leader) g_object_unref(c->radio_leader);
        if (c->accel) g_object_unref(c->accel);
        g_object_unref(c->outer);
    }
}

void gtk_toolkit::set_text(handle h, const std::string& text) {
    if (!h) return;
    // Muted so the change signals raised by the setters below reach no handler.
    muting hold(h);
    // Stored for every kind, so text() can return it for kinds that have no GTK text to read.
    h->text = text;
    switch (h->what) {
    case kind::form:
        gtk_window_set_title(GTK_WINDOW(h->widget), text.c_str());
        break;
    case kind::label:
        if (h->look & style::link) {
            gchar* escaped = g_markup_escape_text(text.c_str(), -1);
            // The text is escaped first so a "<" or "&" in it cannot break the markup; the address
            // is a placeholder that link_activated keeps from being followed.
            std::string markup = std::string("<a href=\"#\">") + escaped + "</a>";
            g_free(escaped);
            gtk_label_set_markup(GTK_LABEL(h->widget), markup.c_str());
            // Without this the label would show the placeholder address as a tooltip.
            gtk_widget_set_has_tooltip(h->widget, FALSE);
        } else {
            gtk_label_set_text(GTK_LABEL(h->widget), text.c_str());
        }
        break;
    case kind::group_box:
        gtk_frame_set_label(GTK_FRAME(h->widget), text.c_str());
        break;
    case kind::edit:
        gtk_entry_set_text(GTK_ENTRY(h->widget), text.c_str());
        break;
    case kind::memo:
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(h->widget)), text.c_str(), -1);
        break;
    case kind::check_box:
    case kind::radio_button:
    case kind::push_button:
    case kind::speed_button:
        gtk_button_set_label(GTK_BUTTON(h->widget), text.c_str());
        break;
    case kind::combo_box:
        // A list-only combo box has no text of its own, so the call leaves it as it is.
        if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(h->widget)))
            gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(h->widget))), text.c_str());
        break;
    // Separators have no label; other items get their caption through mnemonic_text again.
    case kind::menu_item:
        if (!(h->look & style::separator))
            gtk_menu_item_set_label(GTK_MENU_ITEM(h->widget), mnemonic_text(text).c_str());
        break;
    default:
        break;
    }
}

// Editable kinds are read from GTK, so the user's typing is included; other kinds return the
// stored text.
std::string gtk_toolkit::text(handle h) const {
    if (!h) return {};
    switch (h->what) {
    case kind::form:
        return gtk_window_get_title(GTK_WINDOW(h->widget)) ? gtk_window_get_title(GTK_WINDOW(h->widget)) : "";
    case kind::edit:
        return gtk_entry_get_text(GTK_ENTRY(h->widget));
    case kind::memo: {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(h->widget));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // TRUE also returns text hidden by tags, so nothing of the buffer is left out.
        gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
        std::string out = all;
        g_free(all);
        return out;
    }
    case kind::combo_box: {
        // With an entry this is the typed text; otherwise the active item's text, or "" when none
        // is active.
        if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(h->widget)))
            return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(h->widget))));
        gchar* active = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(h->widget));
        std::string out = active ? active : "";
        g_free(active);
        return out;
    }
    default:
        return h->text;
    }
}

void gtk_toolkit::set_enabled(handle h, bool on) {
    // Sensitivity goes on the outer widget, so a memo's scroll bars grey out with its view.
    if (h) gtk_widget_set_sensitive(h->outer, on);
}
bool gtk_toolkit::enabled(handle h) const { return h && gtk_widget_get_sensitive(h->outer); }

void gtk_toolkit::set_visible(handle h, bool on) {
    if (!h) return;
    // Stored even when no GTK call follows, so visible() reports what was asked for a notebook
    // page.
    h->visible = on;
    if (h->what == kind::form) {
        if (on) show(h);
        else gtk_widget_hide(h->widget);
        return;
    }
    // the pages of a notebook are shown by their tabs; hiding one would drop its tab
    if (h->parent && h->parent->what == kind::tab_control) return;
    // Other controls go by their outer widget, so a memo hides together with its scroll bars.
    gtk_widget_set_visible(h->outer, on);
}
bool gtk_toolkit::visible(handle h) const {
    if (!h) return false;
    // A form reports GTK's own state, since the close box and close hide it without passing
    // through here.
    if (h->what == kind::form) return gtk_widget_get_visible(h->widget);
    return h->visible;
}

// Only forms and children of a GtkFixed, such as the progress strip's bar, are moved at once;
// other controls only store the box.
void gtk_toolkit::set_bounds(handle h, const bounds& box) {
    if (!h) return;
    h->box = box;
    if (h->what == kind::form) {
        gtk_window_move(GTK_WINDOW(h->widget), box.left, box.top);
        gtk_window_resize(GTK_WINDOW(h->widget), box.width, box.height);
    } else if (h->parent && h->parent->children_box && GTK_IS_FIXED(h->parent->children_box)) {
        gtk_fixed_move(GTK_FIXED(h->parent->children_box), h->outer, box.left, box.top);
        gtk_widget_set_size_request(h->outer, box.width, box.height);
    }
}
bounds gtk_toolkit::get_bounds(handle h) const { return h ? h->box : bounds{}; }

void gtk_toolkit::set_checked(handle h, bool on) {
    if (!h) return;
    muting hold(h);
    if (h->what == kind::radio_button && !on) {
        // a radio group of GTK always has one on: the hidden leader stands for none
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(h->widget)))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(h->parent->radio_leader), TRUE);
        return;
    }
    // Kinds with neither a toggle button nor a check menu item ignore the call.
    if (GTK_IS_TOGGLE_BUTTON(h->widget))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(h->widget), on);
    else if (GTK_IS_CHECK_MENU_ITEM(h->widget))
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(h->widget), on);
}
bool gtk_toolkit::checked(handle h) const {
    if (!h) return false;
    // A radio button whose group's hidden leader is active reads false here, which is how "none
    // checked" reads back.
    if (GTK_IS_TOGGLE_BUTTON(h->widget)) return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(h->widget));
    if (GTK_IS_CHECK_MENU_ITEM(h->widget)) return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(h->widget));
    return false;
}

void gtk_toolkit::add_item(handle h, const std::string& text) {
    if (!h) return;
    muting hold(h);
    if (h->what == kind::combo_box) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(h->widget), text.c_str());
    } else if (h->what == kind::tab_control) {
        GtkWidget* page = rows_box(0);
        gtk_widget_show(page);
        // The page is an empty vertical box; pages and items keep the widgets and titles in tab
        // order, items being what item() returns.
        gtk_notebook_append_page(GTK_NOTEBOOK(h->widget), page, gtk_label_new(text.c_str()));
        h->pages.push_back(page);
        h->items.push_back(text);
    }
}

void gtk_toolkit::clear_items(handle h) {
    // Only combo boxes are cleared; tab pages stay.
    if (!h || h->what != kind::combo_box) return;
    muting hold(h);
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(h->widget));
}

int gtk_toolkit::item_count(handle h) const {
    if (!h) return 0;
    if (h->what == kind::tab_control) return static_cast<int>(h->items.size());
    if (h->what != kind::combo_box) return 0;
    // Counts the rows of the combo box's model.
    return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(h->widget)), nullptr);
}

std::string gtk_toolkit::item(handle h, int index) const {
    if (!h || index < 0 || index >= item_count(h)) return {};
    if (h->what == kind::tab_control) return h->items[static_cast<std::size_t>(index)];
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(h->widget));
    GtkTreeIter it;
    if (!gtk_tree_model_iter_nth_child(model, &it, nullptr, index)) return {};
    gchar* value = nullptr;
    gtk_tree_model_get(model, &it, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(h->widget)), &value, -1);
    std::string out = value ? value : "";
    g_free(value);
    return out;
}

void gtk_toolkit::set_item_index(handle h, int index) {
    if (!h) return;
    muting hold(h);
    // An index out of range becomes -1: a combo box then has no selection and its entry is
    // emptied, while a notebook keeps its page.
    if (index < 0 || index >= item_count(h)) index = -1;
    if (h->what == kind::tab_control) {
        if (index >= 0) gtk_notebook_set_current_page(GTK_NOTEBOOK(h->widget), index);
    } else if (h->what == kind::combo_box) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(h->widget), index);
        if (index < 0 && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(h->widget)))
            gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(h->widget))), "");
    }
}

int gtk_toolkit::item_index(handle h) const {
    if (!h) return -1;
    if (h->what == kind::tab_control) return gtk_notebook_get_current_page(GTK_NOTEBOOK(h->widget));
    if (h->what != kind::combo_box) return -1;
    int index = gtk_combo_box_get_active(GTK_COMBO_BOX(h->widget));
    if (index >= 0 || !gtk_combo_box_get_has_entry(GTK_COMBO_BOX(h->widget))) return index;
    // typed text that equals an entry selects it, as in the windows' own toolkit
    std::string typed = text(h);
    // With items "A" and "B" and "B" typed, this returns 1 although no item is active.
    for (int k = 0; k < item_count(h); ++k)
        if (item(h, k) == typed) return k;
    return -1;
}

void gtk_toolkit::set_date_time(handle h, std::int64_t utc) {
    if (!h) return;
    // Stored before show_date or show_time read it; both mute the control, so no change event
    // follows.
    h->date_time = utc;
    if (h->what == kind::date_picker) show_date(h);
    if (h->what == kind::time_picker) show_time(h);
}
std::int64_t gtk_toolkit::date_time(handle h) const { return h ? h->date_time : 0; }

void gtk_toolkit::set_progress(handle h, int position, int maximum) {
    if (!h || h->what != kind::progress_bar) return;
    // Position 30 of 120 gives 0.25; a zero or negative maximum shows an empty bar, and positions
    // outside 0 to maximum are clamped.
    double fraction = maximum > 0 ? std::clamp(static_cast<double>(position) / maximum, 0.0, 1.0) : 0.0;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(h->widget), fraction);
}

void gtk_toolkit::set_hint(handle h, const std::string& hint) {
    if (h) gtk_widget_set_tooltip_text(h->outer, hint.c_str());
}

void gtk_toolkit::set_glyph(handle h, const std::string& glyph) {
    if (!h || !GTK_IS_BUTTON(h->widget)) return;
    // A button with only a picture gets the larger tool-bar size.
    GtkIconSize size = h->text.empty() ? GTK_ICON_SIZE_LARGE_TOOLBAR : GTK_ICON_SIZE_BUTTON;
    GtkWidget* image = gtk_image_new_from_icon_name(icon_name_of(glyph), size);
    // Replaces any earlier picture, and the picture is shown even where GTK's settings would hide
    // button images.
    gtk_button_set_image(GTK_BUTTON(h->widget), image);
    gtk_button_set_always_show_image(GTK_BUTTON(h->widget), TRUE);
}

void gtk_toolkit::set_shortcut(handle h, const std::string& shortcut) {
    if (!h || h->what != kind::menu_item) return;
    guint key = 0;
    GdkModifierType mods = static_cast<GdkModifierType>(0);
    // "Ctrl+M" becomes "<Control>m" and is parsed into key and modifiers; a text GTK cannot parse
    // leaves key at 0, so nothing is added.
    gtk_accelerator_parse(accelerator_of(shortcut).c_str(), &key, &mods);
    // The accelerator group belongs to the top-level form, reached by walking up the parents.
    native_control* form = h;
    while (form->parent) form = form->parent;
    if (key != 0) gtk_widget_add_accelerator(h->widget, "activate", form->accel, key, mods, GTK_ACCEL_VISIBLE);
}

void gtk_toolkit::on(handle h, event e, std::function<void()> handler) {
    // Replaces any earlier handler for the event; an empty function switches it off, since fire
    // skips empty ones.
    if (h) h->handlers[e] = std::move(handler);
}

void gtk_toolkit::ensure_laid_out(native_control& form) {
    // A form is laid out once, on its first show or show_modal.
    if (form.laid_out) return;
    lay_out(form);
}

void gtk_toolkit::show(handle form) {
    if (!form || form->what != kind::form) return;
    ensure_laid_out(*form);
    gtk_widget_show(form->widget);
    // Presenting also raises the window and gives it focus.
    gtk_window_present(GTK_WINDOW(form->widget));
}

modal_result gtk_toolkit::show_modal(handle form) {
    // A non-form, or a form that is already in its own modal loop, gets cancel at once rather than
    // a nested loop.
    if (!form || form->what != kind::form || form->modal_loop) return modal_result::cancel;
    ensure_laid_out(*form);
    GtkWindow* window = GTK_WINDOW(form->widget);
    // Kept above the main form and centred on it when there is one, otherwise centred on the
    // screen.
    if (main_form_ && main_form_ != form) gtk_window_set_transient_for(window, GTK_WINDOW(main_form_->widget));
    gtk_window_set_position(window, main_form_ ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_modal(window, TRUE);
    form->result = modal_result::none;
    // The nested loop keeps dispatching GTK events and timers while this call blocks; end_modal,
    // close or the close box ends it.
    form->modal_loop = g_main_loop_new(nullptr, FALSE);
    gtk_widget_show(form->widget);
    gtk_window_present(window);
    g_main_loop_run(form->modal_loop);
    g_main_loop_unref(form->modal_loop);
    form->modal_loop = nullptr;
    gtk_widget_hide(form->widget);
    gtk_window_set_modal(window, FALSE);
    // A loop ended without a result reports cancel.
    return form->result == modal_result::none ? modal_result::cancel : form->result;
}

void gtk_toolkit::end_modal(handle form, modal_result result) {
    if (!form) return;
    form->result = result;
    // With no modal loop running, only the result is stored.
    if (form->modal_loop) g_main_loop_quit(form->modal_loop);
}

void gtk_toolkit::close(handle form) {
    if (!form || form->what != kind::form) return;
    // In a modal loop, close ends it and keeps a result that end_modal has already set.
    if (form->modal_loop) {
        end_modal(form, form->result == modal_result::none ? modal_result::cancel : form->result);
        return;
    }
    gtk_widget_hide(form->widget);
    // Hiding the main form while gtk_main runs makes run() return; other forms are only hidden.
    if (form == main_form_ && gtk_main_level() > 0) gtk_main_quit();
}

void gtk_toolkit::repaint(handle form) {
    // drawn when the timer's tick returns to the main loop
    if (form) gtk_widget_queue_draw(form->widget);
}

bounds gtk_toolkit::screen() const {
    GdkDisplay* display = gdk_display_get_default();
    // Prefers the primary monitor, then the first one; with neither, a 1024 by 768 area is
    // assumed.
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {0, 0, 1024, 768};
    GdkRectangle area;
    // The work area leaves out the desktop's panels.
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

void gtk_toolkit::set_title(const std::string& title) {
    // the name can be given once per process
    static bool named = false;
    if (!named) g_set_application_name(title.c_str());
    named = true;
}

void gtk_toolkit::run(handle main_form) {
    if (!main_form) return;
    // Kept for show_modal's placement and for close, which ends gtk_main when this form closes.
    main_form_ = main_form;
    show(main_form);
    // Blocks until close is called on the main form.
    gtk_main();
}

gboolean gtk_toolkit::on_timer(gpointer data) {
    // data is the toolkit and id pair made in start_timer; looking the id up lets a call for a
    // timer already stopped end its source instead of running.
    auto* self = static_cast<std::pair<gtk_toolkit*, int>*>(data);
    auto found = self->first->timers_.find(self->second);
    if (found == self->first->timers_.end()) return G_SOURCE_REMOVE;
    // a copy: the tick may stop its own timer
    std::function<void()> tick = found->second.tick;
    tick();
    return G_SOURCE_CONTINUE;
}

int gtk_toolkit::start_timer(int interval_ms, std::function<void()> tick) {
    // 0 is returned for a refused request.
    if (interval_ms <= 0 || !tick) return 0;
    int id = next_timer_++;
    auto* data = new std::pair<gtk_toolkit*, int>(this, id);
    timer& t = timers_[id];
    t.tick = std::move(tick);
    t.source = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval_ms), on_timer, data,
                                  [](gpointer p) { delete static_cast<std::pair<gtk_toolkit*, int>*>(p); });
    return id;
}

void gtk_toolkit::stop_timer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    g_source_remove(found->second.source);
    // The entry is erased after its source is removed, so on_timer cannot find it again.
    timers_.erase(found);
}

void gtk_toolkit::post(std::function<void()> work) {
    // g_idle_add may be called from any thread; the work runs in the main loop
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            // The work runs once; the destroy notify then deletes its heap copy.
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

}  // namespace brevano::forms
