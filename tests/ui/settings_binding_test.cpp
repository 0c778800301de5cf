// Each of the 25 settings shown in its controls, and read back from them.

#include <cstdlib>

#include "tests/support/scoped_environment.h"
#include "tests/ui/window_fixture.h"
#include "ui/picker_time.h"

namespace brevano::test {

namespace {

using field = kkval listing_settings::*;
using p = listing_settings;

// A control's state as one text: its text, or "[x]" / "[ ]" for a checked or
// unchecked button, or the selected index of a list as "#n".
struct shown_case {
    const char* key;
    field f;
    kkval value;
    const char* control;
    const char* shows;
};

}  // namespace

TEST_F(WindowTest, ShowsEverySettingInItsControl) {
    const shown_case cases[] = {
        {"source", &p::source, 1, "RadioButton2", "[x]"},
        {"source", &p::source, 1, "RadioButton1", "[ ]"},
        {"source", &p::source, "0", "RadioButton1", "[x]"},
        {"path", &p::path, "C:\\Data", "Edit1", "C:\\Data"},
        {"save", &p::save, "out.html", "Edit3", "out.html"},
        {"mask", &p::mask, "*.jpg", "ComboBox2", "*.jpg"},
        {"skip_files", &p::skip_files, "*.tmp", "Edit4", "*.tmp"},
        {"folder_include", &p::folder_include, "a*", "Edit7", "a*"},
        {"folder_skip", &p::folder_skip, ".git", "Edit8", ".git"},
        {"subfolders", &p::subfolders, "1", "CheckBox1", "[x]"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, 1, "RadioButton3", "[x]"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, 1, "RadioButton4", "[ ]"},
        {"date_format", &p::date_format, "%d.%m.%Y", "Edit5", "%d.%m.%Y"},
        {"is_gmt_date", &p::is_gmt_date, 1, "CheckBox4", "[x]"},
        {"order_files", &p::order_files, 3, "RadioButton103", "[x]"},
        {"order_files", &p::order_files, 3, "RadioButton100", "[ ]"},
        {"order_files", &p::order_files, 7, "RadioButton100", "[ ]"},
        {"sort_order", &p::sort_order, 1, "SpeedButton2", "[x]"},
        {"sort_order", &p::sort_order, 1, "SpeedButton1", "[ ]"},
        {"show_summary", &p::show_summary, 1, "CheckBox3", "[x]"},
        {"show_folders", &p::show_folders, 0, "CheckBox2", "[ ]"},
        {"image_dir", &p::image_dir, "/icons", "Edit6", "/icons"},
        {"size_units", &p::size_units, 2, "RadioButton11", "[x]"},
        {"size_units", &p::size_units, 2, "RadioButton9", "[ ]"},
        {"size_units", &p::size_units, 3, "RadioButton12", "[x]"},
        {"size_units", &p::size_units, 3, "RadioButton11", "[ ]"},
        {"format", &p::format, "rows.txt", "ComboBox1", "#1"},
        {"format", &p::format, "ROWS.TXT", "ComboBox1", "#-1"},
        {"url_html_escape", &p::url_html_escape, 1, "RadioButton8", "[x]"},
        {"url_html_escape", &p::url_html_escape, 1, "RadioButton7", "[ ]"},
        {"time_filter", &p::time_filter, 1, "CheckBox5", "[x]"},
        {"time_filter", &p::time_filter, 1, "DateTimePicker3", "enabled"},
        {"time_filter", &p::time_filter, 0, "DateTimePicker3", "disabled"},
        {"size_filter", &p::size_filter, 1, "CheckBox6", "[x]"},
        {"size_filter", &p::size_filter, 0, "Edit10", "disabled"},
        {"size_start", &p::size_start, 5000, "Edit9", "4"},
        {"size_end", &p::size_end, 1048576, "Edit10", "1024"},
    };
    for (const shown_case& c : cases) {
        listing_settings record;
        record.*c.f = c.value;
        window->SettingsToControls(record);
        forms::handle h = find(c.control);
        std::string state = kit.text(h);
        std::string shows = c.shows;
        if (shows == "[x]" || shows == "[ ]") state = kit.checked(h) ? "[x]" : "[ ]";
        if (shows[0] == '#') state = "#" + std::to_string(kit.item_index(h));
        if (shows == "enabled" || shows == "disabled") state = kit.enabled(h) ? "enabled" : "disabled";
        EXPECT_EQ(state, shows) << c.key << " = " << c.value.text() << " in " << c.control;
    }
}

TEST_F(WindowTest, UnknownValuesLeaveTheirButtonsAsTheyWere) {
    listing_settings record;
    record.size_units = 1;
    record.sort_order = 1;
    window->SettingsToControls(record);
    record.size_units = 5;
    record.sort_order = 9;
    window->SettingsToControls(record);
    EXPECT_TRUE(checked("RadioButton10"));
    EXPECT_TRUE(checked("SpeedButton2"));
    // and an order outside 0-4 read back keeps its value
    record.order_files = 7;
    window->SettingsToControls(record);
    window->ControlsToSettings(record);
    EXPECT_EQ(record.order_files.as_int(), 7);
    EXPECT_EQ(record.size_units.as_int(), 1);
    EXPECT_EQ(record.sort_order.as_int(), 1);
}

namespace {

// What the user does, as "click:Name", "type:Name=text" or "pick:Name=index",
// and what the setting then holds.
struct stored_case {
    const char* key;
    field f;
    const char* action;
    const char* stored;
};

}  // namespace

// Does one action on the tab where its control can be reached.
bool act(forms::headless_toolkit& kit, const std::string& action) {
    std::string verb = action.substr(0, action.find(':'));
    std::string rest = action.substr(verb.size() + 1);
    std::string name = rest.substr(0, rest.find('='));
    std::string argument = name.size() < rest.size() ? rest.substr(name.size() + 1) : "";
    forms::handle h = kit.find("kovaBRV", name);
    for (int tab = 0; tab < 4 && !kit.reachable(h); ++tab) kit.select_item(kit.find("kovaBRV", "TabControl1"), tab);
    if (verb == "click") return kit.click(h);
    if (verb == "type") return kit.type_text(h, argument);
    return kit.select_item(h, std::atoi(argument.c_str()));
}

TEST_F(WindowTest, StoresEverySettingFromItsControl) {
    const stored_case cases[] = {
        {"source", &p::source, "click:RadioButton2", "1"},
        {"source", &p::source, "click:RadioButton1", "0"},
        {"path", &p::path, "type:Edit1=/srv/files", "/srv/files"},
        {"path", &p::path, "type:Edit1=", ""},
        {"save", &p::save, "type:Edit3=list.html", "list.html"},
        {"mask", &p::mask, "type:ComboBox2=*.png", "*.png"},
        {"mask", &p::mask, "pick:ComboBox2=1", "*.txt"},
        {"skip_files", &p::skip_files, "type:Edit4=~*", "~*"},
        {"folder_include", &p::folder_include, "type:Edit7=src", "src"},
        {"folder_skip", &p::folder_skip, "type:Edit8=tmp", "tmp"},
        {"subfolders", &p::subfolders, "click:CheckBox1", "1"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, "click:CheckBox1,click:RadioButton3", "1"},
        {"date_format", &p::date_format, "type:Edit5=%Y", "%Y"},
        {"is_gmt_date", &p::is_gmt_date, "click:CheckBox4", "1"},
        {"order_files", &p::order_files, "click:RadioButton104", "4"},
        {"order_files", &p::order_files, "click:RadioButton101", "1"},
        {"sort_order", &p::sort_order, "click:SpeedButton2", "1"},
        {"show_summary", &p::show_summary, "click:CheckBox3", "1"},
        {"show_folders", &p::show_folders, "click:CheckBox2", "0"},
        {"image_dir", &p::image_dir, "type:Edit6=/img", "/img"},
        {"size_units", &p::size_units, "click:RadioButton10", "1"},
        {"size_units", &p::size_units, "click:RadioButton11", "2"},
        {"size_units", &p::size_units, "click:RadioButton12", "3"},
        {"format", &p::format, "pick:ComboBox1=1", "rows.txt"},
        {"url_html_escape", &p::url_html_escape, "click:RadioButton8", "1"},
        {"time_filter", &p::time_filter, "click:CheckBox5", "1"},
        {"size_filter", &p::size_filter, "click:CheckBox6", "1"},
        {"size_start", &p::size_start, "click:CheckBox6,type:Edit9=4", "4096"},
        {"size_start", &p::size_start, "click:CheckBox6,type:Edit9=abc", "0"},
        {"size_start", &p::size_start, "click:CheckBox6,type:Edit9=", "0"},
        {"size_end", &p::size_end, "click:CheckBox6,type:Edit10=12kb", "12288"},
    };
    for (const stored_case& c : cases) {
        window->NewProject1Click();
        std::string actions = c.action;
        for (std::size_t from = 0; from < actions.size();) {
            std::size_t to = actions.find(',', from);
            if (to == std::string::npos) to = actions.size();
            EXPECT_TRUE(act(kit, actions.substr(from, to - from))) << c.action;
            from = to + 1;
        }
        listing_settings record;
        window->ControlsToSettings(record);
        EXPECT_STREQ((record.*c.f).text(), c.stored) << c.key << " after " << c.action;
    }
}

TEST_F(WindowTest, TimesGoThroughLocalPickerValues) {
    // Central European time (Windows takes it from the test run, which starts
    // this program in Europe/Berlin)
    scoped_environment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // 10 January 2026 12:30:15 UTC is 13:30:15 in winter, a picker day of 46032
    const std::int32_t winter = 1768048215;
    listing_settings record;
    record.time_start = winter;
    record.time_end = winter + 182 * 86400;  // summer: two hours ahead
    window->SettingsToControls(record);
    double start = kit.date_time(find("DateTimePicker1"));
    EXPECT_EQ(start, kit.date_time(find("DateTimePicker2")));
    EXPECT_EQ(static_cast<int>(start), 46032);
    EXPECT_NEAR((start - 46032) * 24, 13.5042, 0.001);
    listing_settings back;
    window->ControlsToSettings(back);
    EXPECT_EQ(back.time_start.as_int(), winter);
    EXPECT_EQ(back.time_end.as_int(), winter + 182 * 86400);

    // the date picker gives the day, the time picker the time of day
    kit.set_date_time(find("DateTimePicker1"), 46032.99);
    kit.set_date_time(find("DateTimePicker2"), 40000.25);
    window->ControlsToSettings(back);
    EXPECT_EQ(back.time_start.as_int(), (46032 - 25569) * 86400 + 6 * 3600 - 3600);
}

TEST_F(WindowTest, SettingsFileRoundTrip) {
    type("Edit1", "/srv/share");
    click("RadioButton2");
    kit.select_item(find("ComboBox1"), 1);
    kit.select_item(find("TabControl1"), 2);
    click("CheckBox1");
    click("RadioButton3");
    click("RadioButton103");
    std::string file = scratch.path("mine.txt");
    kit.answer_file(file);
    click("SpeedButton5");  // no name yet: Save Settings asks for one
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_TRUE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].default_ext, "txt");

    click("SpeedButton6");
    EXPECT_EQ(text("Edit1"), "");
    kit.answer_file(file);
    click("SpeedButton7");
    EXPECT_EQ(text("Edit1"), "/srv/share");
    EXPECT_TRUE(checked("RadioButton2"));
    EXPECT_EQ(kit.item_index(find("ComboBox1")), 1);
    EXPECT_TRUE(checked("RadioButton3"));
    EXPECT_TRUE(enabled("RadioButton3"));
    EXPECT_TRUE(checked("RadioButton103"));
    EXPECT_EQ(caption(), "mine.txt - Brevano 2.1");
}

TEST_F(WindowTest, AFormatWithoutTemplateIsSavedEmpty) {
    scratch.write("other.txt", "<format>gone.txt</format>\r\n<path>x</path>\r\n");
    kit.answer_file(scratch.path("other.txt"));
    window->OpenProject1Click();
    EXPECT_EQ(kit.item_index(find("ComboBox1")), -1);
    window->SaveProject1Click();
    listing_settings record;
    ASSERT_TRUE(record.load_file(kkval(scratch.path("other.txt").c_str())));
    EXPECT_STREQ(record.format.text(), "");
}

}  // namespace brevano::test
