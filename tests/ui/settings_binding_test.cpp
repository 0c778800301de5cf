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
    // Settings-file key of the case, used only in the failure message.
    const char* key;
    // Member pointer into listing_settings, so one table can set any of the settings through
    // record.*f.
    field f;
    // Given either as a number or as text (source is set both as 1 and as "0"), so the cases also
    // cover a kkval built from either.
    kkval value;
    // Control name, looked up in the main window by find, which adds a failed expectation when no
    // control has that name.
    const char* control;
    // Besides the forms described above, "enabled" or "disabled" compares whether the control is
    // enabled rather than its text.
    const char* shows;
};

}  // namespace

// Each case sets one field on an otherwise default record, so every other control shows its
// default. Settings shown by a group of buttons get two or more cases: one for the button that
// must be checked and one for a neighbour that must not be.
TEST_F(WindowTest, ShowsEverySettingInItsControl) {
    // Worked values: size_start 5000 shows "4" and size_end 1048576 shows "1024", so sizes are
    // shown in kilobytes with the fraction dropped (5000 / 1024 = 4.88). "rows.txt" selects the
    // second template (index 1), while "ROWS.TXT" selects none (-1), so the match is
    // case-sensitive. For more_sources, the label line and the kind column are not shown. A
    // labelled line becomes "Two=/srv/b", an unlabelled one just its path, and each line ends in
    // "\n". An empty hide_junk shows unchecked, and an unknown checksum such as "crc" leaves
    // checksum_none unchecked.
    const shown_case cases[] = {
        {"source", &p::source, 1, "source_kind_archive", "[x]"},
        {"source", &p::source, 1, "source_kind_folder", "[ ]"},
        {"source", &p::source, "0", "source_kind_folder", "[x]"},
        {"source", &p::source, 2, "source_kind_list", "[x]"},
        {"source", &p::source, 2, "source_kind_archive", "[ ]"},
        {"path", &p::path, "C:\\Data", "source_path_edit", "C:\\Data"},
        {"save", &p::save, "out.html", "output_file_edit", "out.html"},
        {"mask", &p::mask, "*.jpg", "file_include_combo", "*.jpg"},
        {"skip_files", &p::skip_files, "*.tmp", "file_skip_edit", "*.tmp"},
        {"folder_include", &p::folder_include, "a*", "folder_include_edit", "a*"},
        {"folder_skip", &p::folder_skip, ".git", "folder_skip_edit", ".git"},
        {"subfolders", &p::subfolders, "1", "recursive_check", "[x]"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, 1, "subfolders_in_one_file", "[x]"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, 1, "file_per_subfolder", "[ ]"},
        {"site_folder", &p::site_folder, "/srv/site", "site_of_pages", "[x]"},
        {"site_folder", &p::site_folder, "/srv/site", "file_per_subfolder", "[ ]"},
        {"site_folder", &p::site_folder, "/srv/site", "site_folder_edit", "/srv/site"},
        {"date_format", &p::date_format, "%d.%m.%Y", "date_format_edit", "%d.%m.%Y"},
        {"is_gmt_date", &p::is_gmt_date, 1, "utc_dates_check", "[x]"},
        {"order_files", &p::order_files, 3, "order_size", "[x]"},
        {"order_files", &p::order_files, 3, "order_none", "[ ]"},
        {"order_files", &p::order_files, 7, "order_none", "[ ]"},
        {"sort_order", &p::sort_order, 1, "descending_button", "[x]"},
        {"sort_order", &p::sort_order, 1, "ascending_button", "[ ]"},
        {"show_summary", &p::show_summary, 1, "show_summary_check", "[x]"},
        {"show_folders", &p::show_folders, 0, "show_folders_check", "[ ]"},
        {"show_readme", &p::show_readme, 1, "show_readme_check", "[x]"},
        {"image_dir", &p::image_dir, "/icons", "image_folder_edit", "/icons"},
        {"size_units", &p::size_units, 2, "size_unit_megabytes", "[x]"},
        {"size_units", &p::size_units, 2, "size_unit_bytes", "[ ]"},
        {"size_units", &p::size_units, 3, "size_unit_automatic", "[x]"},
        {"size_units", &p::size_units, 3, "size_unit_megabytes", "[ ]"},
        {"format", &p::format, "rows.txt", "template_combo", "#1"},
        {"format", &p::format, "ROWS.TXT", "template_combo", "#-1"},
        {"url_html_escape", &p::url_html_escape, 1, "link_html_escape", "[x]"},
        {"url_html_escape", &p::url_html_escape, 1, "link_url_encode", "[ ]"},
        {"time_filter", &p::time_filter, 1, "time_filter_check", "[x]"},
        {"time_filter", &p::time_filter, 1, "time_end_date", "enabled"},
        {"time_filter", &p::time_filter, 0, "time_end_date", "disabled"},
        {"size_filter", &p::size_filter, 1, "size_filter_check", "[x]"},
        {"size_filter", &p::size_filter, 0, "size_end_edit", "disabled"},
        {"size_start", &p::size_start, 5000, "size_start_edit", "4"},
        {"size_end", &p::size_end, 1048576, "size_end_edit", "1024"},
        {"order_files", &p::order_files, 5, "order_natural", "[x]"},
        {"order_files", &p::order_files, 5, "order_name", "[ ]"},
        {"hide_hidden", &p::hide_hidden, 1, "hide_hidden_check", "[x]"},
        {"hide_junk", &p::hide_junk, 1, "hide_junk_check", "[x]"},
        {"hide_junk", &p::hide_junk, "", "hide_junk_check", "[ ]"},
        {"use_gitignore", &p::use_gitignore, 1, "use_gitignore_check", "[x]"},
        {"exclude_from", &p::exclude_from, "../ignores.txt", "exclude_from_edit", "../ignores.txt"},
        {"more_sources", &p::more_sources, "label\tFirst\nfolder\tTwo\t/srv/b\nlist\t\t/lists/l.json",
         "more_sources_memo", "Two=/srv/b\n/lists/l.json\n"},
        {"checksum", &p::checksum, "sha1", "checksum_sha1", "[x]"},
        {"checksum", &p::checksum, "sha1", "checksum_none", "[ ]"},
        {"checksum", &p::checksum, "", "checksum_none", "[x]"},
        {"checksum", &p::checksum, "crc", "checksum_none", "[ ]"},
    };
    for (const shown_case& c : cases) {
        // A fresh record per case, so no value from an earlier case leaks into this one.
        listing_settings record;
        record.*c.f = c.value;
        window->SettingsToControls(record);
        forms::handle h = find(c.control);
        // The control's text is the default state; the three checks below replace it when the
        // expected form asks for a checked, selected or enabled state.
        std::string state = kit.text(h);
        std::string shows = c.shows;
        if (shows == "[x]" || shows == "[ ]") state = kit.checked(h) ? "[x]" : "[ ]";
        // item_index is -1 when nothing in the list is selected, which gives "#-1".
        if (shows[0] == '#') state = "#" + std::to_string(kit.item_index(h));
        if (shows == "enabled" || shows == "disabled") state = kit.enabled(h) ? "enabled" : "disabled";
        // The message names the key, the value as text and the control, since many cases share a
        // key.
        EXPECT_EQ(state, shows) << c.key << " = " << c.value.text() << " in " << c.control;
    }
}

// Starts from known values (kilobytes, descending), then shows out-of-range values for the same
// settings: the buttons checked before must stay checked rather than all being cleared.
TEST_F(WindowTest, UnknownValuesLeaveTheirButtonsAsTheyWere) {
    listing_settings record;
    record.size_units = 1;
    record.sort_order = 1;
    window->SettingsToControls(record);
    record.size_units = 5;
    record.sort_order = 9;
    window->SettingsToControls(record);
    EXPECT_TRUE(checked("size_unit_kilobytes"));
    EXPECT_TRUE(checked("descending_button"));
    // and an order outside 0-4 read back keeps its value
    record.order_files = 7;
    window->SettingsToControls(record);
    // Reads back into the same record that still holds 5 and 9. size_units and sort_order come
    // back as 1, from the buttons still checked, so only the order value outside the buttons is
    // kept as it was.
    window->ControlsToSettings(record);
    EXPECT_EQ(record.order_files.as_int(), 7);
    EXPECT_EQ(record.size_units.as_int(), 1);
    EXPECT_EQ(record.sort_order.as_int(), 1);
}

namespace {

// What the user does, as "click:Name", "type:Name=text" or "pick:Name=index",
// and what the setting then holds.
struct stored_case {
    // Settings-file key, used only in the failure message.
    const char* key;
    field f;
    // One or more actions separated by commas, done in order (split by the loop in the test
    // below).
    const char* action;
    // Expected text() of the field after reading the controls back, where "" means empty.
    const char* stored;
};

}  // namespace

// Does one action on the tab where its control can be reached.
bool act(forms::headless_toolkit& kit, const std::string& action) {
    // The verb is everything before the first ':'.
    std::string verb = action.substr(0, action.find(':'));
    std::string rest = action.substr(verb.size() + 1);
    // The control name runs up to the first '=', or to the end when there is none, as in
    // "click:recursive_check".
    std::string name = rest.substr(0, rest.find('='));
    // An "=" with nothing after it gives an empty argument, so "type:source_path_edit=" clears the
    // field.
    std::string argument = name.size() < rest.size() ? rest.substr(name.size() + 1) : "";
    forms::handle h = kit.find(main_window_name, name);
    // A control on a tab that is not selected cannot be reached, so tabs 0 to 3 are selected in
    // turn until it can be. The tab that made it reachable stays selected.
    for (int tab = 0; tab < 4 && !kit.reachable(h); ++tab) kit.select_item(kit.find(main_window_name, "tabs"), tab);
    if (verb == "click") return kit.click(h);
    if (verb == "type") return kit.type_text(h, argument);
    // Any verb other than click or type is treated as pick. atoi turns text that is not a number
    // into index 0.
    return kit.select_item(h, std::atoi(argument.c_str()));
}

TEST_F(WindowTest, StoresEverySettingFromItsControl) {
    // Traced cases: picking index 1 of file_include_combo stores "*.txt", because the blank line
    // of filter.txt is skipped after "*.htm;*.html". Template index 1 is "rows.txt", the second
    // style in styles.txt. Sizes are typed in kilobytes: "4" stores 4096 and "12kb" stores 12 *
    // 1024 = 12288, while "abc" and "" store "0". A typed site folder is stored only after
    // site_of_pages is clicked. Clicking show_folders_check stores "0", so it starts checked.
    const stored_case cases[] = {
        {"source", &p::source, "click:source_kind_archive", "1"},
        {"source", &p::source, "click:source_kind_folder", "0"},
        {"source", &p::source, "click:source_kind_list", "2"},
        {"path", &p::path, "type:source_path_edit=/srv/files", "/srv/files"},
        {"path", &p::path, "type:source_path_edit=", ""},
        {"save", &p::save, "type:output_file_edit=list.html", "list.html"},
        {"mask", &p::mask, "type:file_include_combo=*.png", "*.png"},
        {"mask", &p::mask, "pick:file_include_combo=1", "*.txt"},
        {"skip_files", &p::skip_files, "type:file_skip_edit=~*", "~*"},
        {"folder_include", &p::folder_include, "type:folder_include_edit=src", "src"},
        {"folder_skip", &p::folder_skip, "type:folder_skip_edit=tmp", "tmp"},
        {"subfolders", &p::subfolders, "click:recursive_check", "1"},
        {"subfolders_in_one_file", &p::subfolders_in_one_file, "click:recursive_check,click:subfolders_in_one_file",
         "1"},
        {"site_folder", &p::site_folder, "click:recursive_check,click:site_of_pages,type:site_folder_edit=/srv/s",
         "/srv/s"},
        {"site_folder", &p::site_folder, "click:recursive_check,type:site_folder_edit=/srv/s", ""},
        {"date_format", &p::date_format, "type:date_format_edit=%Y", "%Y"},
        {"is_gmt_date", &p::is_gmt_date, "click:utc_dates_check", "1"},
        {"order_files", &p::order_files, "click:order_date", "4"},
        {"order_files", &p::order_files, "click:order_name", "1"},
        {"sort_order", &p::sort_order, "click:descending_button", "1"},
        {"show_summary", &p::show_summary, "click:show_summary_check", "1"},
        {"show_folders", &p::show_folders, "click:show_folders_check", "0"},
        {"show_readme", &p::show_readme, "click:show_readme_check", "1"},
        {"image_dir", &p::image_dir, "type:image_folder_edit=/img", "/img"},
        {"size_units", &p::size_units, "click:size_unit_kilobytes", "1"},
        {"size_units", &p::size_units, "click:size_unit_megabytes", "2"},
        {"size_units", &p::size_units, "click:size_unit_automatic", "3"},
        {"format", &p::format, "pick:template_combo=1", "rows.txt"},
        {"url_html_escape", &p::url_html_escape, "click:link_html_escape", "1"},
        {"time_filter", &p::time_filter, "click:time_filter_check", "1"},
        {"size_filter", &p::size_filter, "click:size_filter_check", "1"},
        {"size_start", &p::size_start, "click:size_filter_check,type:size_start_edit=4", "4096"},
        {"size_start", &p::size_start, "click:size_filter_check,type:size_start_edit=abc", "0"},
        {"size_start", &p::size_start, "click:size_filter_check,type:size_start_edit=", "0"},
        {"size_end", &p::size_end, "click:size_filter_check,type:size_end_edit=12kb", "12288"},
        {"order_files", &p::order_files, "click:order_natural", "5"},
        {"hide_hidden", &p::hide_hidden, "click:hide_hidden_check", "1"},
        {"hide_junk", &p::hide_junk, "click:hide_junk_check", "1"},
        {"use_gitignore", &p::use_gitignore, "click:use_gitignore_check", "1"},
        // an untouched switch leaves the key out of the file, as before
        {"use_gitignore", &p::use_gitignore, "click:recursive_check", ""},
        {"exclude_from", &p::exclude_from, "type:exclude_from_edit=ignores.txt", "ignores.txt"},
        // each line a source, its kind from what it names; a label before "="
        {"more_sources", &p::more_sources, "type:more_sources_memo=Photos=s3://bucket/p\r\n\r\nhttps://h/r.zip\n",
         "archive\tPhotos\ts3://bucket/p\narchive\t\thttps://h/r.zip"},
        {"more_sources", &p::more_sources, "type:more_sources_memo=", ""},
        {"checksum", &p::checksum, "click:checksum_sha256", "sha256"},
        {"checksum", &p::checksum, "click:checksum_md5", "md5"},
        {"checksum", &p::checksum, "click:checksum_md5,click:checksum_none", ""},
    };
    for (const stored_case& c : cases) {
        // Resets every control to the defaults of new settings. Without it, a click from an
        // earlier case (such as recursive_check) would carry over into this one.
        window->on_new_settings();
        std::string actions = c.action;
        // Splits the action list on commas. With "a,b", the first pass takes "a" and moves from to
        // 2; from then passes the end and the loop stops.
        for (std::size_t from = 0; from < actions.size();) {
            std::size_t to = actions.find(',', from);
            if (to == std::string::npos) to = actions.size();
            // Each action must succeed, or the stored value would be checked against controls the
            // user could not have changed.
            EXPECT_TRUE(act(kit, actions.substr(from, to - from))) << c.action;
            from = to + 1;
        }
        listing_settings record;
        window->ControlsToSettings(record);
        EXPECT_STREQ((record.*c.f).text(), c.stored) << c.key << " after " << c.action;
    }
}

TEST_F(WindowTest, TimesGoThroughLocalPickers) {
    // Central European time (Windows takes it from the test run, which starts
    // this program in Europe/Berlin)
    scoped_environment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // 10 January 2026 12:30:15 UTC, 13:30:15 in winter
    const std::int32_t winter = 1768048215;
    listing_settings record;
    record.time_start = winter;
    // 182 days later falls in summer time.
    record.time_end = winter + 182 * 86400;  // summer: two hours ahead
    window->SettingsToControls(record);
    // Both pickers get the same instant: the date picker shows its local day and the time picker
    // its local time of day.
    EXPECT_EQ(kit.date_time(find("time_start_date")), winter);
    EXPECT_EQ(kit.date_time(find("time_start_time")), winter);
    listing_settings back;
    window->ControlsToSettings(back);
    EXPECT_EQ(back.time_start.as_int(), winter);
    EXPECT_EQ(back.time_end.as_int(), winter + 182 * 86400);

    // the date picker gives the local day, the time picker the local time of
    // day: 23:45 on 10 January 2026 and 06:00 on a summer day give 06:00 on
    // 10 January, 05:00 UTC
    const std::int64_t day_2026_01_10 = 20463 * 86400LL;
    // The picker values are UTC instants. Subtracting the one-hour winter offset makes the local
    // reading 23:45 on 10 January.
    kit.set_date_time(find("time_start_date"), day_2026_01_10 + 23 * 3600 + 45 * 60 - 3600);
    // Subtracting the two-hour summer offset makes the local reading 06:00.
    kit.set_date_time(find("time_start_time"), 14431 * 86400LL + 6 * 3600 - 2 * 3600);  // 6 July 2009
    window->ControlsToSettings(back);
    EXPECT_EQ(back.time_start.as_int(), day_2026_01_10 + 6 * 3600 - 3600);
}

TEST_F(WindowTest, SettingsFileRoundTrip) {
    type("source_path_edit", "/srv/share");
    click("source_kind_archive");
    kit.select_item(find("template_combo"), 1);
    // The fixture's click, unlike act, does not change tabs, so the third tab is selected before
    // its controls are clicked.
    kit.select_item(find("tabs"), 2);
    click("recursive_check");
    // Clicked after recursive_check. After reopening, it must come back both checked and enabled.
    click("subfolders_in_one_file");
    click("order_size");
    std::string file = scratch.path("mine.txt");
    // Sets the path that the next file dialog returns.
    kit.answer_file(file);
    click("save_settings_tool");  // no name yet: Save Settings asks for one
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_TRUE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].default_ext, "txt");

    // New settings must clear the path, so the later reopen proves the value came from the file.
    click("new_settings_tool");
    EXPECT_EQ(text("source_path_edit"), "");
    kit.answer_file(file);
    click("open_settings_tool");
    EXPECT_EQ(text("source_path_edit"), "/srv/share");
    EXPECT_TRUE(checked("source_kind_archive"));
    EXPECT_EQ(kit.item_index(find("template_combo")), 1);
    EXPECT_TRUE(checked("subfolders_in_one_file"));
    EXPECT_TRUE(enabled("subfolders_in_one_file"));
    EXPECT_TRUE(checked("order_size"));
    // The caption shows only the file name, not the full path.
    EXPECT_EQ(caption(), "mine.txt - Brevano 2.1");

    // more sources, and the first's label that the window does not show, come back as saved
    listing_settings merged;
    ASSERT_TRUE(merged.load_file(kkval(file.c_str())));
    // Writes a leading label line straight into the file; the window has no control that shows it.
    merged.more_sources = "label\tFirst\narchive\tOld\thttps://h/old.zip";
    ASSERT_TRUE(merged.save_file(kkval(file.c_str())));
    kit.answer_file(file);
    click("open_settings_tool");
    // The memo shows only the archive line, as label=path.
    EXPECT_EQ(text("more_sources_memo"), "Old=https://h/old.zip\n");
    listing_settings shown;
    window->ControlsToSettings(shown);
    // Reading the controls back gives the label line again ahead of the shown source, so it must
    // be kept from the opened file.
    EXPECT_STREQ(shown.more_sources.text(), "label\tFirst\narchive\tOld\thttps://h/old.zip");
}

TEST_F(WindowTest, AFormatWithoutTemplateIsSavedEmpty) {
    // The saved format names a template that styles.txt does not list.
    scratch.write("other.txt", "<format>gone.txt</format>\r\n<path>x</path>\r\n");
    kit.answer_file(scratch.path("other.txt"));
    window->on_open_settings();
    // No template matches, so the list has no selection.
    EXPECT_EQ(kit.item_index(find("template_combo")), -1);
    window->on_save_settings();
    listing_settings record;
    ASSERT_TRUE(record.load_file(kkval(scratch.path("other.txt").c_str())));
    // The unknown format is not written back; the key is saved empty.
    EXPECT_STREQ(record.format.text(), "");
}

}  // namespace brevano::test
