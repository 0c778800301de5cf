// The main window over the real GTK toolkit, on the display that
// run_under_xvfb.sh started: its widget tree against the control table, a
// click on "Make Listing!" against the command line's listing, and a picture
// of each tab in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/control_table.h"
#include "tests/support/temp_folder.h"
#include "ui/windowed_mode.h"
#include "ui/forms/local_date_time.h"
#include "ui/forms/platform/posix/gtk_names.h"
#include "ui/forms/platform/posix/gtk_toolkit.h"

namespace brevano::test {
namespace {

namespace fs = std::filesystem;

void pump() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Every widget under w, menus included, in the order of the tree.
void collect(GtkWidget* w, std::vector<GtkWidget*>& out) {
    out.push_back(w);
    if (GTK_IS_MENU_ITEM(w)) {
        if (GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w))) collect(menu, out);
    }
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* it = children; it; it = it->next) collect(GTK_WIDGET(it->data), out);
        g_list_free(children);
    }
}

GtkWidget* find_widget(GtkWidget* window, const std::string& name) {
    std::vector<GtkWidget*> all;
    collect(window, all);
    for (GtkWidget* w : all)
        if (name == gtk_widget_get_name(w)) return w;
    return nullptr;
}

// The GTK class that shows a kind of control.
bool is_kind(GtkWidget* w, const std::string& kind) {
    if (kind == "panel") return GTK_IS_BOX(w) || GTK_IS_FRAME(w) || GTK_IS_FIXED(w) || GTK_IS_DRAWING_AREA(w);
    if (kind == "tab_control") return GTK_IS_NOTEBOOK(w);
    if (kind == "group_box") return GTK_IS_FRAME(w);
    if (kind == "label") return GTK_IS_LABEL(w);
    if (kind == "edit") return GTK_IS_ENTRY(w);
    // a text of several lines scrolls: its named widget is the scrolled window around the text view
    if (kind == "memo") return GTK_IS_SCROLLED_WINDOW(w);
    if (kind == "check_box") return GTK_IS_CHECK_BUTTON(w) && !GTK_IS_RADIO_BUTTON(w);
    if (kind == "radio_button") return GTK_IS_RADIO_BUTTON(w);
    if (kind == "push_button") return GTK_IS_BUTTON(w) && !GTK_IS_TOGGLE_BUTTON(w);
    if (kind == "speed_button") return GTK_IS_BUTTON(w) && !GTK_IS_CHECK_BUTTON(w);
    if (kind == "combo_box") return GTK_IS_COMBO_BOX(w);
    if (kind == "date_picker") return GTK_IS_MENU_BUTTON(w);
    if (kind == "time_picker") return GTK_IS_SPIN_BUTTON(w);
    if (kind == "progress_bar") return GTK_IS_PROGRESS_BAR(w);
    if (kind == "menu_bar") return GTK_IS_MENU_BAR(w);
    if (kind == "menu_item") return GTK_IS_MENU_ITEM(w);
    return false;
}

std::string or_empty(const char* text) { return text ? text : ""; }

// The caption as GTK shows it, turned back into the windows' spelling where
// GTK marks access keys its own way.
std::string caption_of(GtkWidget* w, const std::string& kind) {
    if (kind == "label") return or_empty(gtk_label_get_text(GTK_LABEL(w)));
    if (kind == "group_box") return or_empty(gtk_frame_get_label(GTK_FRAME(w)));
    if (kind == "edit") return or_empty(gtk_entry_get_text(GTK_ENTRY(w)));
    if (kind == "combo_box") {
        if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(w)))
            return or_empty(gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w)))));
        gchar* active = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
        std::string out = or_empty(active);
        g_free(active);
        return out;
    }
    if (kind == "menu_item")
        return GTK_IS_SEPARATOR_MENU_ITEM(w) ? "" : or_empty(gtk_menu_item_get_label(GTK_MENU_ITEM(w)));
    if (GTK_IS_BUTTON(w)) return or_empty(gtk_button_get_label(GTK_BUTTON(w)));
    return "";
}

class GtkWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

    void open_window() {
        kit = std::make_unique<forms::gtk_toolkit>();
        app = std::make_unique<forms::application>(*kit);
        windows = std::make_unique<windowed_windows>(*app, [](const kkval&) { return true; });
        window = &windows->main;
        kit->show(window->native());
        pump();
        gtk_window = forms::gtk_toolkit::window_of(window->native());
    }
    void TearDown() override {
        windows.reset();
        app.reset();
        kit.reset();
        pump();
    }
    GtkWidget* widget(const char* name) {
        GtkWidget* w = find_widget(gtk_window, name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::unique_ptr<forms::gtk_toolkit> kit;
    std::unique_ptr<forms::application> app;
    std::unique_ptr<windowed_windows> windows;
    main_window* window = nullptr;
    GtkWidget* gtk_window = nullptr;
};

TEST_F(GtkWindowTest, WidgetTreeMatchesTheControlTable) {
    temp_folder scratch;
    fs::copy(BREVANO_DIST_DIR, scratch.path(), fs::copy_options::recursive);
    fs::current_path(scratch.path());
    open_window();
    std::vector<control_row> table = read_control_table(main_window_table_path());
    ASSERT_FALSE(table.empty());
    for (const control_row& row : table) {
        GtkWidget* w = find_widget(gtk_window, row.name);
        ASSERT_NE(w, nullptr) << row.name;
        EXPECT_TRUE(is_kind(w, row.kind)) << row.name << " is a " << G_OBJECT_TYPE_NAME(w);
        if (row.caption != "(any)" && has_caption_kind(row.kind)) {
            std::string expected = row.kind == "menu_item" ? forms::mnemonic_text(row.caption) : row.caption;
            EXPECT_EQ(caption_of(w, row.kind), expected) << row.name;
        }
        EXPECT_EQ(gtk_widget_get_sensitive(w) != FALSE, row.enabled) << row.name;
        bool on = GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
        EXPECT_EQ(on, row.checked) << row.name;
    }
    // tool buttons carry their tool tips, menu items their accelerators
    EXPECT_EQ(or_empty(gtk_widget_get_tooltip_text(widget("make_listing_tool"))), "Make Listing!");
    GList* closures = gtk_widget_list_accel_closures(widget("make_listing_item"));
    EXPECT_NE(closures, nullptr);
    g_list_free(closures);
}

// The tabs, each drawn by GTK into a picture of the build folder.
TEST_F(GtkWindowTest, TabsAreDrawnIntoScreenshots) {
    temp_folder scratch;
    fs::copy(BREVANO_DIST_DIR, scratch.path(), fs::copy_options::recursive);
    fs::current_path(scratch.path());
    open_window();
    fs::path folder = fs::path(BREVANO_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    GtkWidget* notebook = widget("tabs");
    for (int tab = 0; tab < 4; ++tab) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), tab);
        pump();
        // the tab's handler shows the page that belongs to it
        EXPECT_EQ(window->tabs.item_index(), tab);
        int width = gtk_widget_get_allocated_width(gtk_window);
        int height = gtk_widget_get_allocated_height(gtk_window);
        ASSERT_GT(width, 100);
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(picture);
        gtk_widget_draw(gtk_window, cr);
        cairo_destroy(cr);
        fs::path file = folder / ("gtk-tab-" + std::to_string(tab + 1) + ".png");
        EXPECT_EQ(cairo_surface_write_to_png(picture, file.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(picture);
        EXPECT_GT(fs::file_size(file), 1000u);
    }
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The sample's settings, writing the listing into folder.
std::string settings_writing_to(const std::string& settings, const fs::path& folder) {
    std::string text = settings;
    const std::string save = "<save>sample-listing.html</save>";
    std::size_t at = text.find(save);
    if (at != std::string::npos)
        text.replace(at, save.size(), "<save>" + (folder / "sample-listing.html").string() + "</save>");
    return text;
}

// Clicks "Make Listing!" on the tool bar as a user would and answers the box
// that says the build is complete.
TEST_F(GtkWindowTest, MakeListingClickWritesTheCommandLinesListing) {
    temp_folder scratch;
    fs::path dist = fs::path(scratch.path()) / "dist";
    fs::copy(BREVANO_DIST_DIR, dist, fs::copy_options::recursive);
    fs::remove(dist / "kbrv20");
    fs::path by_window = fs::path(scratch.path()) / "by_window";
    fs::path by_command = fs::path(scratch.path()) / "by_command";
    fs::create_directories(by_window);
    fs::create_directories(by_command);
    std::string settings = read_all(dist / "sample-settings.txt");
    ASSERT_NE(settings.find("<save>sample-listing.html</save>"), std::string::npos);
    scratch.write("window-settings.txt", settings_writing_to(settings, by_window));
    scratch.write("command-settings.txt", settings_writing_to(settings, by_command));

    fs::current_path(dist);
    open_window();
    ASSERT_TRUE(window->project.load_file(kkval(scratch.path("window-settings.txt").c_str())));
    window->SettingsToControls(window->project);

    static std::vector<std::string> boxes;
    boxes.clear();
    guint answering = g_timeout_add(
        50,
        [](gpointer) -> gboolean {
            GList* windows = gtk_window_list_toplevels();
            for (GList* it = windows; it; it = it->next)
                if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
                    gchar* text = nullptr;
                    g_object_get(it->data, "text", &text, nullptr);
                    boxes.push_back(or_empty(text));
                    g_free(text);
                    gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_OK);
                }
            g_list_free(windows);
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    gtk_button_clicked(GTK_BUTTON(widget("make_listing_tool")));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((window->building() || boxes.empty()) && std::chrono::steady_clock::now() < deadline) {
        gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
    g_source_remove(answering);
    ASSERT_EQ(boxes, std::vector<std::string>{"Build is complete"});

    program_result command =
        run_program(BREVANO_PROGRAM, {scratch.path("command-settings.txt")}, dist.string());
    ASSERT_EQ(command.status, 0) << command.err;
    std::string made_by_window = read_all(by_window / "sample-listing.html");
    ASSERT_GT(made_by_window.size(), 1000u);
    EXPECT_TRUE(made_by_window == read_all(by_command / "sample-listing.html"))
        << "the window's listing differs from the command line's";
}

}  // namespace
}  // namespace brevano::test

namespace brevano::test {
namespace {

TEST(GtkNames, CaptionsAndShortcutsInGtkSpelling) {
    const struct {
        const char* windows;
        const char* gtk;
    } captions[] = {{"&File", "_File"}, {"Save Settings &As...", "Save Settings _As..."},
                    {"Fish && Chips", "Fish & Chips"}, {"snake_case", "snake__case"}};
    for (const auto& c : captions) EXPECT_EQ(forms::mnemonic_text(c.windows), c.gtk) << c.windows;
    const struct {
        const char* windows;
        const char* gtk;
    } shortcuts[] = {
        {"Ctrl+M", "<Control>m"}, {"F1", "F1"}, {"Ctrl+Shift+S", "<Control><Shift>s"}, {"Ctrl++", "<Control>+"}};
    for (const auto& s : shortcuts) EXPECT_EQ(forms::accelerator_of(s.windows), s.gtk) << s.windows;
}

// The date picker's calendar and the time picker's clock show the local date
// and time of the windows' moment: what the program sets reads back, a day the
// user picks keeps the time of day, and a time typed or stepped keeps the
// day; both raise the change event. The clock is one line that shows the time as a clock does.
TEST(GtkPickers, DateAndTimeRoundTrip) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    forms::gtk_toolkit kit;
    forms::control_request form_request;
    form_request.what = forms::kind::form;
    forms::handle form = kit.create(form_request);
    forms::control_request date_request;
    date_request.what = forms::kind::date_picker;
    date_request.parent = form;
    forms::handle date = kit.create(date_request);
    forms::control_request time_request = date_request;
    time_request.what = forms::kind::time_picker;
    forms::handle time = kit.create(time_request);

    // 15 December 2025, 13:45:30 in Central European time, 12:45:30 UTC
    scoped_environment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t moment = 20437 * 86400LL + 12 * 3600 + 45 * 60 + 30;
    kit.set_date_time(date, moment);
    kit.set_date_time(time, moment);
    EXPECT_EQ(kit.date_time(date), moment);
    guint year = 0, month = 0, day = 0;
    gtk_calendar_get_date(GTK_CALENDAR(date->calendar), &year, &month, &day);
    EXPECT_EQ(year * 10000 + (month + 1) * 100 + day, 20251215u);
    // without a locale the date is written as no one misreads it
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(date->widget)), "2025-12-15");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(time->clock)), "13:45:30");
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(time->clock)), GTK_ORIENTATION_HORIZONTAL);

    int changes = 0;
    kit.on(date, forms::event::change, [&] { ++changes; });
    kit.on(time, forms::event::change, [&] { ++changes; });
    gtk_calendar_select_day(GTK_CALENDAR(date->calendar), 1);
    EXPECT_EQ(kit.date_time(date), moment - 14 * 86400);
    gtk_spin_button_spin(GTK_SPIN_BUTTON(time->clock), GTK_SPIN_STEP_FORWARD, 0);
    EXPECT_EQ(kit.date_time(time), moment + 60);
    EXPECT_EQ(changes, 2);

    // typed times: hours alone, hours and minutes, all three; a wrong one keeps the time
    const struct {
        const char* typed;
        int seconds;
    } typed[] = {{"7", 7 * 3600}, {"07:05", 7 * 3600 + 300}, {"23:59:59", 86399},
                 {"24:00", 86399}, {"1:2:3:4", 86399}, {"ab", 86399}, {"12:60", 86399}};
    for (const auto& t : typed) {
        gtk_entry_set_text(GTK_ENTRY(time->clock), t.typed);
        gtk_spin_button_update(GTK_SPIN_BUTTON(time->clock));
        EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(time->clock)), t.seconds) << t.typed;
        const forms::local_date_time shown = forms::local_date_time_of(kit.date_time(time));
        EXPECT_EQ(shown.year * 10000 + shown.month * 100 + shown.day, 20251215) << t.typed;
        EXPECT_EQ(shown.hour * 3600 + shown.minute * 60 + shown.second, t.seconds) << t.typed;
    }
    kit.destroy(form);
}

}  // namespace
}  // namespace brevano::test
