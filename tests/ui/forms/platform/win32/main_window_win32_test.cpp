// The real windows under Windows (or Wine): the main window's control tree
// against its specified table, a listing made by clicking "Make Listing!"
// compared with the command line's listing of the same settings, and a
// picture of each tab, the About box and the description window.

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/compression_library.h"
#include "platform/regex_library.h"
#include "platform/win32/wide_text.h"
#include "tests/ui/forms/platform/win32/window_capture.h"
#include "ui/forms/platform/win32/win32_toolkit.h"
#include "ui/windowed_mode.h"

namespace brevano::test {

namespace {

namespace fs = std::filesystem;

// The real toolkit, except that message boxes and file dialogs are answered
// here: a test cannot press their buttons.
class answering_toolkit : public forms::win32_toolkit {
public:
    // Records the box's text for the test to check and answers OK, whatever icon or buttons were
    // asked for.
    forms::modal_result message_box(forms::handle, const std::string& text, const std::string&, forms::box_icon,
                                    forms::box_buttons) override {
        boxes.push_back(text);
        return forms::modal_result::ok;
    }
    // Answers each file dialog with the next path queued in files, oldest first; an empty queue
    // answers as a cancelled dialog.
    bool run_file_dialog(forms::file_dialog_request& request) override {
        if (files.empty()) return false;
        request.path = files.front();
        files.pop_front();
        // The name starts after the last slash or backslash: "C:\d\s.txt" gives 5. A path with no
        // separator makes find_last_of return npos, and npos + 1 wraps to 0, so the whole path is
        // the name.
        request.name_offset = static_cast<int>(request.path.find_last_of("\\/") + 1);
        return true;
    }
    std::vector<std::string> boxes;
    std::deque<std::string> files;
};

// Reads the file byte for byte with no line-end translation. A file that cannot be opened gives an
// empty string.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row of the control table: window class, caption, enabled, checked.
std::string row_of(HWND w) {
    char window_class[64] = {};
    GetClassNameA(w, window_class, sizeof(window_class));
    char caption[256] = {};
    GetWindowTextA(w, caption, sizeof(caption));
    std::string row = std::string(window_class) + " | \"" + caption + "\" | " +
                      (IsWindowEnabled(w) ? "enabled" : "disabled");
    if (lstrcmpiA(window_class, "Button") == 0) {
        // The low bits of the style hold the button kind, one value and not a set of flags, so it
        // is masked and then compared.
        LONG style = GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK;
        bool checkable = style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_RADIOBUTTON ||
                         style == BS_AUTORADIOBUTTON;
        if (checkable) row += SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? " | checked" : " | unchecked";
    }
    return row;
}

class Win32Window : public ::testing::Test {
protected:
    // The working folder becomes the distribution folder, so relative files such as
    // sample-settings.txt are found there. The libraries are loaded before the windows are made,
    // as start-up does, and the 200 ms pump lets the shown window finish its first layout and
    // paint.
    void SetUp() override {
        saved_folder = fs::current_path();
        fs::current_path(BREVANO_DIST_DIR);
        fs::create_directories(BREVANO_SCREENSHOT_DIR);
        // as start-up does before it opens the windows
        ASSERT_TRUE(load_regex_library());
        ASSERT_TRUE(bind_compression_library());
        // The callback answers true for every value it is given.
        windows = std::make_unique<windowed_windows>(app, [](const kkval&) { return true; });
        kit.show(windows->main.native());
        pump(200);
    }
    // Runs the steps of SetUp in reverse: the windows go before the libraries they may use, and
    // the saved folder is restored last.
    void TearDown() override {
        windows.reset();
        unbind_compression_library();
        free_regex_library();
        fs::current_path(saved_folder);
    }

    HWND window(forms::control& c) const { return static_cast<HWND>(kit.window_of(c.native())); }
    // Runs the toolkit's message pump without blocking, sleeping 5 ms between rounds, until ms
    // milliseconds have passed. Work the messages start keeps running only while this loop runs.
    void pump(DWORD ms) {
        DWORD end = GetTickCount() + ms;
        while (GetTickCount() < end) {
            kit.pump(false);
            Sleep(5);
        }
    }
    // Pumps first so pending paints reach the screen before the window is copied. A failed save
    // fails the test and names the picture.
    void picture(HWND w, const std::string& name) {
        pump(150);
        EXPECT_TRUE(save_window_picture(w, std::string(BREVANO_SCREENSHOT_DIR) + "/" + name + ".bmp")) << name;
    }

    fs::path saved_folder;
    // kit is declared before app, which holds it, so app is built after it and destroyed before
    // it; windows is declared last and goes first.
    answering_toolkit kit;
    forms::application app{kit};
    std::unique_ptr<windowed_windows> windows;
};

// Every control of the main window as the window table gives it, with the
// state of new settings.
const std::map<std::string, std::string> control_table = {
    {"tool_bar", "BrevanoPanel | \"\" | enabled"},
    {"make_listing_tool", "Button | \"\" | enabled"},
    {"view_output_tool", "Button | \"\" | disabled"},
    {"new_settings_tool", "Button | \"\" | enabled"},
    {"open_settings_tool", "Button | \"\" | enabled"},
    {"save_settings_tool", "Button | \"\" | enabled"},
    {"progress_track", "BrevanoPanel | \"\" | enabled"},
    {"progress_sweep", "BrevanoPanel | \"\" | enabled"},
    {"stop_build_tool", "Button | \"\" | enabled"},
    {"tabs", "SysTabControl32 | \"\" | enabled"},
    {"source_page", "BrevanoPanel | \"\" | enabled"},
    {"filter_page", "BrevanoPanel | \"\" | enabled"},
    {"order_page", "BrevanoPanel | \"\" | enabled"},
    {"format_page", "BrevanoPanel | \"\" | enabled"},
    {"source_group", "Button | \"Source.  Select directory or archive file to make listing from.\" | enabled"},
    {"source_kind_folder", "Button | \"Directory listing\" | enabled | checked"},
    {"source_kind_archive", "Button | \"Archive file listing (tar, tar.gz, bz2, xz, zst, zip)\" | enabled | unchecked"},
    {"source_kind_list", "Button | \"File list\" | enabled | unchecked"},
    {"source_path_edit", "Edit | \"\" | enabled"},
    {"select_source_button", "Button | \"Path select...\" | enabled"},
    {"template_group", "Button | \"Output template.  Make output file using selected template.\" | enabled"},
    {"template_combo", "ComboBox | \"Download table (default)\" | enabled"},
    {"edit_template_button", "Button | \"Edit template\" | enabled"},
    {"template_description_link", "Static | \"Template description\" | enabled"},
    {"output_file_group", "Button | \"Output file.  Save generated output file as...\" | enabled"},
    {"output_file_edit", "Edit | \"index.html\" | enabled"},
    {"save_as_button", "Button | \"Save As...\" | enabled"},
    {"view_output_link", "Static | \"View generated output file\" | disabled"},
    {"more_sources_group", "Button | \"More sources.  One listing of them all, each a top-level folder.\" | enabled"},
    {"more_sources_memo", "Edit | \"\" | enabled"},
    {"add_source_button", "Button | \"Add folder...\" | enabled"},
    {"changes_group", "Button | \"Changes.  List what changed since a snapshot file or another source.\" | enabled"},
    {"changes_from_edit", "Edit | \"\" | enabled"},
    {"select_changes_button", "Button | \"Compare with...\" | enabled"},
    {"changes_note_label", "Static | \"Empty: a listing of the source. Otherwise the source is compared with this.\" | enabled"},
    {"file_filter_group", "Button | \"Files filter.  Use wildcards.  Use semicolon to separate entries.\" | enabled"},
    {"file_include_label", "Static | \"Include:\" | enabled"},
    {"file_include_combo", "ComboBox | \"*\" | enabled"},
    {"file_skip_label", "Static | \"Skip:\" | enabled"},
    {"file_skip_edit", "Edit | \"\" | enabled"},
    {"folder_filter_group",
     "Button | \"Directories filter.  Use wildcards.  Use semicolon to separate entries.\" | enabled"},
    {"folder_include_label", "Static | \"Include:\" | enabled"},
    {"folder_include_edit", "Edit | \"*\" | enabled"},
    {"folder_skip_label", "Static | \"Skip:\" | enabled"},
    {"folder_skip_edit", "Edit | \"\" | enabled"},
    {"time_filter_group", "Button | \"File time filter.\" | enabled"},
    {"time_filter_check", "Button | \"Process only files modified between\" | enabled | unchecked"},
    {"time_start_label", "Static | \"Start\" | disabled"},
    {"time_start_date", "SysDateTimePick32 | \"*now*\" | disabled"},
    {"time_start_time", "SysDateTimePick32 | \"*now*\" | disabled"},
    {"time_end_label", "Static | \"End\" | disabled"},
    {"time_end_date", "SysDateTimePick32 | \"*now*\" | disabled"},
    {"time_end_time", "SysDateTimePick32 | \"*now*\" | disabled"},
    {"size_filter_group", "Button | \"File size filter. \" | enabled"},
    {"size_filter_check", "Button | \"Process only files with size between:\" | enabled | unchecked"},
    {"size_start_edit", "Edit | \"0\" | disabled"},
    {"size_start_unit_label", "Static | \"Kb\" | disabled"},
    {"size_and_label", "Static | \"and\" | disabled"},
    {"size_end_edit", "Edit | \"1024\" | disabled"},
    {"size_end_unit_label", "Static | \"Kb\" | disabled"},
    {"ignore_group", "Button | \"Leave out.  Entries nobody wants listed, and ignore rules. \" | enabled"},
    {"hide_hidden_check", "Button | \"Hidden files and folders\" | enabled | unchecked"},
    {"hide_junk_check", "Button | \"System junk (Thumbs.db, .DS_Store, @eaDir...)\" | enabled | unchecked"},
    {"use_gitignore_check",
     "Button | \"What .gitignore files ignore (and .git/info/exclude), as git does\" | enabled | unchecked"},
    {"exclude_from_label", "Static | \"Patterns from:\" | enabled"},
    {"exclude_from_edit", "Edit | \"\" | enabled"},
    {"select_exclude_button", "Button | \"Browse...\" | enabled"},
    {"order_group", "Button | \"File order options. Specify the order of links in the output file. \" | enabled"},
    {"order_none", "Button | \"No order\" | enabled | checked"},
    {"order_name", "Button | \"Name\" | enabled | unchecked"},
    {"order_extension", "Button | \"Extension\" | enabled | unchecked"},
    {"order_size", "Button | \"Size\" | enabled | unchecked"},
    {"order_date", "Button | \"Modification date\" | enabled | unchecked"},
    {"order_natural", "Button | \"Natural name (file2 before file10)\" | enabled | unchecked"},
    {"direction_group", "Button | \"Sort Order\" | enabled"},
    {"ascending_button", "Button | \"Ascending\" | enabled | checked"},
    {"descending_button", "Button | \"Descending\" | enabled | unchecked"},
    {"recursion_group",
     "Button | \"Recursive options. This is useful to build tree like listings or to process all inner folders. \" "
     "| enabled"},
    {"recursive_check", "Button | \"Recursive directory processing\" | enabled | unchecked"},
    {"subfolders_in_one_file", "Button | \"All output go to a single file\" | disabled | unchecked"},
    {"file_per_subfolder", "Button | \"Each subfolder generates its own file\" | disabled | checked"},
    {"site_of_pages", "Button | \"A site of pages in its own folder:\" | disabled | unchecked"},
    {"site_folder_edit", "Edit | \"\" | disabled"},
    {"output_options_group",
     "Button | \"Output Options.  Specify what things to include or to exclude from output.\" | enabled"},
    {"show_folders_check", "Button | \"Use folders [name or links] in the output\" | enabled | checked"},
    {"show_summary_check", "Button | \"Show summary \" | enabled | unchecked"},
    {"date_format_group", "Button | \"Date Format.  Use \"strftime\" function format. \" | enabled"},
    {"date_format_edit", "Edit | \"%c\" | enabled"},
    {"date_example_button", "Button | \"See example:\" | enabled"},
    {"date_example_label", "Static | \"\" | enabled"},
    {"utc_dates_check", "Button | \"Convert dates to GMT \" | enabled | unchecked"},
    {"image_folder_group", "Button | \"Images directory. This is needed to build a path to icon images. \" | enabled"},
    {"image_folder_edit", "Edit | \"*image dir*\" | enabled"},
    {"local_image_folder_button", "Button | \"Put local path\" | enabled"},
    {"link_encoding_group", "Button | \"Encode link URLs with: \" | enabled"},
    {"link_url_encode", "Button | \"URL Encode\" | enabled | checked"},
    {"link_html_escape", "Button | \"HTML Escape\" | enabled | unchecked"},
    {"size_unit_group", "Button | \"Show file size in: \" | enabled"},
    {"size_unit_bytes", "Button | \"Bytes\" | enabled | checked"},
    {"size_unit_kilobytes", "Button | \"Kb\" | enabled | unchecked"},
    {"size_unit_megabytes", "Button | \"Mb\" | enabled | unchecked"},
    {"size_unit_automatic", "Button | \"Automatic (B, K, M, G)\" | enabled | unchecked"},
    {"readme_group", "Button | \"Folder README. \" | enabled"},
    {"show_readme_check", "Button | \"Show each folder's README above its rows\" | enabled | unchecked"},
    {"checksum_group", "Button | \"File checksums.  A digest per file, and a sums file beside. \" | enabled"},
    {"checksum_none", "Button | \"None\" | enabled | checked"},
    {"checksum_sha256", "Button | \"SHA-256\" | enabled | unchecked"},
    {"checksum_sha1", "Button | \"SHA-1\" | enabled | unchecked"},
    {"checksum_md5", "Button | \"MD5\" | enabled | unchecked"},
    {"snapshot_file_label", "Static | \"Snapshot file:\" | enabled"},
    {"snapshot_file_edit", "Edit | \"\" | enabled"},
    {"select_snapshot_button", "Button | \"Browse...\" | enabled"},
    {"rehash_check", "Button | \"Read all again\" | enabled | unchecked"},
};

// EnumChildWindows calls this for every descendant window, not only direct children, so controls
// inside the tab pages and group boxes are collected too. Returning TRUE keeps the enumeration
// going.
BOOL CALLBACK collect(HWND w, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
    return TRUE;
}

}  // namespace

TEST_F(Win32Window, ControlTreeMatchesTheWindowTable) {
    HWND main = window(windows->main);
    char window_class[64] = {};
    GetClassNameA(main, window_class, sizeof(window_class));
    // The main window is registered under the class name that main_window_class gives, so
    // FindWindowA can find it by that class alone.
    EXPECT_STREQ(window_class, main_window_class().c_str());
    EXPECT_NE(FindWindowA(main_window_class().c_str(), nullptr), nullptr);

    std::vector<HWND> all;
    EnumChildWindows(main, collect, reinterpret_cast<LPARAM>(&all));
    std::map<std::string, std::string> found;
    std::ostringstream table;
    table << "control | class | caption | enabled | checked\n";
    for (HWND w : all) {
        // Window handles are mapped back to the toolkit's named controls; a child the toolkit did
        // not make has no name.
        std::string name = kit.name_of(kit.control_of(w));
        if (name.empty()) continue;  // the parts of a control (the edit of a combo box, tool tips)
        std::string row = row_of(w);
        // texts of the machine and the moment: the installation's image folder,
        // and the pickers showing the time the new settings were made
        const bool picker = name == "time_start_date" || name == "time_start_time" || name == "time_end_date" ||
                            name == "time_end_time";
        // The image folder depends on where the program is installed, and the pickers show the
        // moment the settings were made, so their captions are replaced by the table's
        // placeholders before comparing.
        const char* varying = name == "image_folder_edit" ? "*image dir*" : picker ? "*now*" : nullptr;
        // Keeps everything up to the first quote and from the last quote on, so only the caption
        // changes: Edit | "C:\dist\img\" | enabled becomes Edit | "*image dir*" | enabled.
        if (varying) row = row.substr(0, row.find('"') + 1) + varying + row.substr(row.rfind('"'));
        found[name] = row;
        table << name << " | " << row << "\n";
    }
    // The whole tree as found is written beside the pictures, to compare by eye when the table
    // check fails.
    std::ofstream(std::string(BREVANO_SCREENSHOT_DIR) + "/control-tree.txt") << table.str();
    // Every row of the table must be found with the same text, and the size check below also fails
    // when the window has a named control the table lacks.
    for (const auto& [name, row] : control_table) {
        auto it = found.find(name);
        ASSERT_NE(it, found.end()) << name;
        EXPECT_EQ(it->second, row) << name;
    }
    EXPECT_EQ(found.size(), control_table.size());
    // the menu, with its accelerators
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    char text[128] = {};
    // Only the first item of the first menu is checked. The text after the tab is the accelerator
    // that the menu shows.
    GetMenuStringA(GetSubMenu(menu, 0), 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "&Make Listing !\tCtrl+M");
}

TEST_F(Win32Window, ClickingMakeListingWritesTheCommandLinesListing) {
    std::string output = (fs::temp_directory_path() / "brevano-window-listing.html").string();
    std::string settings = (fs::temp_directory_path() / "brevano-window-settings.txt").string();
    std::string text = read_all("sample-settings.txt");
    // The sample's save target is pointed at a temporary file. The 32 is the length of the text
    // replaced: 6 for the opening tag, 19 for the file name and 7 for the closing tag.
    text.replace(text.find("<save>sample-listing.html</save>"), 32, "<save>" + output + "</save>");
    std::ofstream(settings, std::ios::binary) << text;

    // Queued so that the open dialog raised by the click below is answered with the settings file.
    kit.files.push_back(settings);
    SendMessageA(window(windows->main.open_settings_tool), BM_CLICK, 0, 0);
    // Opening the settings must have put their save path into the output field.
    EXPECT_EQ(windows->main.output_file_edit.text(), output);
    std::string by_window, by_command_line;
    // At most two rounds. A second round runs only when the window made nothing or made something
    // other than the command line, which a minute turning between the two builds causes.
    for (int attempt = 0; attempt < 2 && (by_window.empty() || by_window != by_command_line); ++attempt) {
        fs::remove(output);
        kit.boxes.clear();
        SendMessageA(window(windows->main.make_listing_tool), BM_CLICK, 0, 0);
        // The build runs while the messages are pumped. Waiting stops when it ends or after 60 s,
        // and a build still running fails the test.
        for (DWORD end = GetTickCount() + 60000; windows->main.building() && GetTickCount() < end;) pump(20);
        ASSERT_FALSE(windows->main.building());
        // Exactly one box, the completion notice. A warning or error would add a box or replace
        // it.
        ASSERT_EQ(kit.boxes.size(), 1u);
        EXPECT_EQ(kit.boxes[0], "Build is complete");
        by_window = read_all(output);
        fs::remove(output);

        // Both the program and the settings path are quoted, so paths with spaces stay single
        // arguments. The output file is removed above, so what is read below can only be the
        // command line's.
        std::string command = std::string("\"") + BREVANO_PROGRAM + "\" \"" + settings + "\"";
        STARTUPINFOA start{};
        start.cb = sizeof(start);
        PROCESS_INFORMATION process{};
        // CreateProcessA may write into the command line, so a writable buffer from the string is
        // passed and not a literal. The child starts in the distribution folder, as the window
        // does.
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, BREVANO_DIST_DIR,
                                   &start, &process));
        // The handles are closed after a wait of at most two minutes. A child still running by
        // then leaves no output or an unfinished one, and the comparison fails.
        WaitForSingleObject(process.hProcess, 120000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        by_command_line = read_all(output);
        // the listing shows the minute it was made: a build across a minute's end is made again
    }
    // Guards against the two listings being equal because both are empty or nearly so.
    EXPECT_GT(by_window.size(), 1000u);
    // EXPECT_TRUE reports only that the two differ, without printing two whole listings into the
    // log.
    EXPECT_TRUE(by_window == by_command_line);
    // The window's listing is kept beside the pictures.
    std::ofstream(std::string(BREVANO_SCREENSHOT_DIR) + "/listing-by-click.html", std::ios::binary) << by_window;
    fs::remove(output);
    fs::remove(settings);
}

// A path in Japanese typed into the source field, key by key, makes a
// listing by the button that names what the folder holds.
TEST_F(Win32Window, TypedUnicodePathIsListedByTheButton) {
    // "写真 日本語"
    const fs::path folder =
        fs::temp_directory_path() / fs::u8path("\xe5\x86\x99\xe7\x9c\x9f \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    // The folder and both files are made through UTF-8 paths, so their names reach the file system
    // as wide characters.
    fs::create_directories(folder);
    std::ofstream(folder / fs::u8path("\xe6\x9d\xb1\xe4\xba\xac.jpg")) << "x";  // 東京
    std::ofstream(folder / fs::u8path("caf\xc3\xa9 \xf0\x9f\x98\x80.txt")) << "x";
    // UTF-8, as the edit control's text is compared and set in UTF-8.
    const std::string output = (fs::temp_directory_path() / "brevano-window-unicode.html").u8string();
    main_window& main = windows->main;
    main.output_file_edit.set_text(output);

    HWND source = window(main.source_path_edit);
    // Empties the field first, so the typed characters are all it holds.
    SendMessageW(source, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    // Each UTF-16 code unit goes as its own WM_CHAR with a repeat count of 1, as a keyboard sends
    // it. A character beyond 16 bits would go as two messages, a surrogate pair.
    for (wchar_t unit : win32::to_wide(folder.u8string())) SendMessageW(source, WM_CHAR, unit, 1);
    // The typed wide text, read back as UTF-8, must equal the folder's UTF-8 name exactly.
    EXPECT_EQ(main.source_path_edit.text(), folder.u8string());
    picture(window(main), "japanese-source-path");

    kit.boxes.clear();
    SendMessageW(window(main.make_listing_tool), BM_CLICK, 0, 0);
    // Waits at most 60 s as in the listing test, pumping so the build can finish.
    for (DWORD end = GetTickCount() + 60000; main.building() && GetTickCount() < end;) pump(20);
    ASSERT_FALSE(main.building());
    ASSERT_EQ(kit.boxes.size(), 1u);
    EXPECT_EQ(kit.boxes[0], "Build is complete");
    const std::string listing = read_all(output);
    // Both file names must appear in the listing as their UTF-8 bytes.
    EXPECT_NE(listing.find("\xe6\x9d\xb1\xe4\xba\xac"), std::string::npos);
    EXPECT_NE(listing.find("caf\xc3\xa9 \xf0\x9f\x98\x80"), std::string::npos);
    const std::string copy = std::string(BREVANO_SCREENSHOT_DIR) + "/listing-of-japanese-folder.html";
    std::ofstream(copy, std::ios::binary) << listing;
    // The output name is UTF-8, so it is turned into a path with u8path and not taken as narrow
    // text.
    fs::remove(fs::u8path(output));
    // the build leaves the current folder in the folder it listed last
    fs::current_path(BREVANO_DIST_DIR);
    // The error code keeps a failed removal of the test folder from throwing at the end of the
    // test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST_F(Win32Window, PicturesOfTheTabsAndTheSmallWindows) {
    main_window& main = windows->main;
    const char* names[] = {"tab-source-and-output", "tab-file-filter", "tab-file-order-and-recursion",
                           "tab-output-format-options"};
    // The tabs are reached by index, 0 to 3, in the order of names.
    for (int tab = 0; tab < 4; ++tab) {
        main.GoToTab(tab);
        picture(window(main), names[tab]);
    }
    kit.show(windows->about.native());
    picture(window(windows->about), "about-box");
    // The About box is shown without a modal loop here, so it is shown, copied and closed in turn.
    kit.close(windows->about.native());
    // the description window is modal: its picture is taken from inside its loop
    app.post([this] {
        picture(window(windows->description), "description");
        windows->description.end_modal(forms::modal_result::ok);
    });
    main.GoToTab(0);
    main.on_template_description();
    // The description window must have been filled with the template's description.
    EXPECT_EQ(windows->description.text_memo.text().empty(), false);
}

}  // namespace brevano::test
