// The main window's commands, checks and captions.

#include <algorithm>
#include <filesystem>

#include "core/product.h"
#include "files/time_utils.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/window_fixture.h"

namespace brevano::test {

TEST_F(WindowTest, StartsWithNewSettingsAndTheListsFilled) {
    // The caption joins the settings file's name, or "New project", with the product title.
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
    EXPECT_EQ(kit.title, "Brevano 2.1");
    forms::handle templates = find("template_combo");
    ASSERT_EQ(kit.item_count(templates), 2);
    EXPECT_EQ(kit.item(templates, 1), "Rows");
    EXPECT_EQ(kit.item_index(templates), 0);  // the default "download.txt"
    // filter.txt: its empty line skipped, its last line without CR LF kept
    forms::handle masks = find("file_include_combo");
    // Two masks, one per line of filter.txt that is not empty.
    ASSERT_EQ(kit.item_count(masks), 2);
    EXPECT_EQ(kit.item(masks, 0), "*.htm;*.html");
    EXPECT_EQ(kit.item(masks, 1), "*.txt");
    // The three ways to view the output all stay disabled until a build has made one.
    for (const char* view : {"view_output_link", "view_output_item", "view_output_tool"}) EXPECT_FALSE(enabled(view));
    // no image folder: the bundled styles carry their icons in the page
    EXPECT_EQ(text("image_folder_edit"), "");
    EXPECT_EQ(text("output_file_edit"), "index.html");
    EXPECT_TRUE(visible("source_page"));
    // The progress bar shows only while a build runs.
    EXPECT_FALSE(visible("progress_track"));
    EXPECT_EQ(kit.shortcut(find("make_listing_item")), "Ctrl+M");
    EXPECT_EQ(kit.hint(find("make_listing_tool")), "Make Listing!");
}

TEST_F(WindowTest, FindsItsDataFolderAsTheCommandLineDoesFromAnyFolder) {
    // started elsewhere, with the data folder named as the command line takes it
    scratch.folder("elsewhere");
    // The test runs from a folder with nothing of the program in it, so only the environment
    // variable can lead to the data.
    std::filesystem::current_path(scratch.path() / "elsewhere");
    scoped_environment data("BREVANO_DATA", (scratch.path() / "kkdata").string().c_str());
    // The windows are opened again so they start under this folder and environment.
    open_windows();
    EXPECT_EQ(kit.item_count(find("template_combo")), 2);
    EXPECT_EQ(kit.item_count(find("file_include_combo")), 2);  // filter.txt beside the data folder
    std::string home = scratch.path().string();
    // The paths to open are expected with Windows separators, whatever the scratch path uses.
    std::replace(home.begin(), home.end(), '/', '\\');
    // Opens succeed, so no warning box comes between the two clicks.
    open_answer = true;
    for (const char* command : {"edit_template_button", "help_contents_item"}) click(command);
    // The template is opened in the named data folder, and help.html is looked for one level above
    // it.
    EXPECT_EQ(opened, (std::vector<std::string>{home + "\\kkdata\\download.txt", home + "\\help.html"}));
    kit.select_item(find("tabs"), 3);
    click("local_image_folder_button");
    // The local image folder is made from the scratch folder, the folder above the data folder,
    // with a trailing backslash.
    EXPECT_EQ(text("image_folder_edit"), listing_settings::local_image_dir(kkval((home + "\\").c_str())).text());

    // the listing is made with that data folder's template
    scratch.write("src/a.txt", "a");
    kit.select_item(find("tabs"), 0);
    type("source_path_edit", (scratch.path() / "src").string());
    type("output_file_edit", (scratch.path() / "list.html").string());
    click("make_listing_item");
    finish_build();
    // This text can only have come from the template in the named data folder.
    EXPECT_EQ(scratch.read("list.html"), "made by the test\n");
}

TEST_F(WindowTest, TabsShowOnePanelEach) {
    const char* panels[] = {"source_page", "filter_page", "order_page", "format_page"};
    const char* go[] = {"go_source_tab_item", "go_filter_tab_item", "go_order_tab_item", "go_format_tab_item"};
    for (int tab = 0; tab < 4; ++tab) {
        kit.select_item(find("tabs"), tab);
        // Exactly one panel shows at a time, the one whose index is the selected tab.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(visible(panels[k]), k == tab) << tab;
    }
    // The menu commands are tried in reverse order, so each one has to move both the tab selection
    // and the panel.
    for (int tab = 3; tab >= 0; --tab) {
        click(go[tab]);
        EXPECT_EQ(kit.item_index(find("tabs")), tab);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(visible(panels[k]), k == tab) << go[tab];
    }
    // An index past the last tab shows the source page.
    window->ShowTabPage(9);
    EXPECT_TRUE(visible("source_page"));
}

TEST_F(WindowTest, CheckBoxesEnableTheirControls) {
    kit.select_item(find("tabs"), 2);
    EXPECT_FALSE(enabled("subfolders_in_one_file"));
    // Recursion enables both of its output choices.
    click("recursive_check");
    EXPECT_TRUE(enabled("subfolders_in_one_file"));
    EXPECT_TRUE(enabled("file_per_subfolder"));
    kit.select_item(find("tabs"), 1);
    for (const char* c : {"time_start_label", "time_end_label", "time_start_date", "time_end_time"})
        EXPECT_FALSE(enabled(c));
    click("time_filter_check");
    for (const char* c : {"time_start_label", "time_end_label", "time_start_date", "time_end_time"})
        EXPECT_TRUE(enabled(c));
    click("size_filter_check");
    for (const char* c :
         {"size_start_edit", "size_start_unit_label", "size_and_label", "size_end_edit", "size_end_unit_label"})
        EXPECT_TRUE(enabled(c));
    // A second click turns the filter off and disables its fields again.
    click("size_filter_check");
    EXPECT_FALSE(enabled("size_start_edit"));
}

namespace {
// One refused build: the source kind, the typed paths and the warning it must give.
struct check_case {
    bool archive;
    const char* path;  // relative to the scratch folder unless absolute
    const char* save;
    const char* message;
};
}  // namespace

TEST_F(WindowTest, RefusesABuildThatCannotWork) {
    scratch.folder("folder");
    scratch.write("file.tar", "");
    const check_case cases[] = {
        {true, "folder", "out.html", "Source must be an archive file."},
        {false, "file.tar", "out.html", "Source must be a directory."},
        {true, "missing.zip", "out.html", "Source file doesn't exist."},
        {false, "missing", "out.html", "Source directory doesn't exist."},
        {false, "missing", "", "Output file must be specified"},
        {false, "folder", "", "Output file must be specified"},
    };
    // Each case sets the kind, the source and the output, then must give exactly one warning,
    // owned by the main window and carrying the product title, and start no build.
    for (const check_case& c : cases) {
        kit.boxes.clear();
        click(c.archive ? "source_kind_archive" : "source_kind_folder");
        type("source_path_edit", scratch.path(c.path));
        // An empty output name is refused even when the source itself would do.
        type("output_file_edit", c.save);
        click("make_listing_tool");
        ASSERT_EQ(kit.boxes.size(), 1u) << c.path;
        EXPECT_EQ(kit.boxes[0].text, c.message) << c.path;
        EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1");
        EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::warning);
        EXPECT_EQ(kit.boxes[0].owner, main_window_name);
        EXPECT_FALSE(window->building());
    }
    // a bare drive is looked at as its root, and kept so in the record
    type("source_path_edit", "Q:");
    type("output_file_edit", "out.html");
    click("make_listing_tool");
    EXPECT_STREQ(window->project.path.text(), "Q:\\");
}

TEST_F(WindowTest, TakesARemoteSourceAsTypedText) {
    // no file of that name is looked for: the build reads the address and
    // says why it cannot (nothing listens on port 1 of the loopback)
    for (const char* kind : {"source_kind_archive", "source_kind_folder"}) {
        kit.boxes.clear();
        click(kind);
        // Port 1 on the loopback has nothing listening, so the connection fails without the
        // network.
        type("source_path_edit", "http://127.0.0.1:1/none.zip");
        type("output_file_edit", (scratch.path() / "remote.html").string());
        click("make_listing_tool");
        finish_build();
        ASSERT_EQ(kit.boxes.size(), 1u) << kind;
        // rfind from position 0 matches only at the start, so the message must begin with that
        // line.
        EXPECT_EQ(kit.boxes[0].text.rfind("Can't list the remote source: nothing was listed.\n", 0), 0u)
            << kit.boxes[0].text;
        EXPECT_NE(kit.boxes[0].text.find("connection failed"),
                  std::string::npos)
            << kit.boxes[0].text;
        // A failed remote source leaves no output file behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / "remote.html"));
    }
}

TEST_F(WindowTest, ChoosesTheSource) {
    // a folder source: the folder dialog opens at the folder typed
    type("source_path_edit", "/srv/old");
    kit.answer_folder("/srv/new");
    click("select_source_button");
    ASSERT_EQ(kit.folder_dialogs.size(), 1u);
    // The folder dialog starts at the typed path and carries the product title as its title.
    EXPECT_EQ(kit.folder_dialogs[0].initial_dir, "/srv/old");
    EXPECT_EQ(kit.folder_dialogs[0].title, "Brevano 2.1");
    EXPECT_EQ(text("source_path_edit"), "/srv/new");
    // an archive: the open dialog with the archive filter, in the archive's folder
    click("source_kind_archive");
    type("source_path_edit", "C:\\Data\\old.zip");
    kit.answer_file("C:\\Data\\new.tgz");
    click("select_source_button");
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_FALSE(kit.file_dialogs[0].save);
    // For an archive the dialog starts in the folder part of the typed path, without the file
    // name.
    EXPECT_EQ(kit.file_dialogs[0].initial_dir, "C:\\Data");
    ASSERT_EQ(kit.file_dialogs[0].filters.size(), 1u);
    EXPECT_EQ(kit.file_dialogs[0].filters[0].label.substr(0, 16), "Archive files (*");
    EXPECT_EQ(kit.file_dialogs[0].filters[0].patterns, "*.tar;*.tgz;*.tar.gz;*.tar_gz;*.zip");
    EXPECT_EQ(text("source_path_edit"), "C:\\Data\\new.tgz");
    // cancelled: nothing changes
    kit.cancel_file();
    click("select_source_button");
    EXPECT_EQ(text("source_path_edit"), "C:\\Data\\new.tgz");
}

TEST_F(WindowTest, ChoosesTheOutputFile) {
    type("source_path_edit", "C:\\Data");
    kit.answer_file("C:\\Out\\list.html");
    click("save_as_button");
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_TRUE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].default_ext, "html");
    // The save dialog starts in the source folder and asks before overwriting.
    EXPECT_EQ(kit.file_dialogs[0].initial_dir, "C:\\Data");
    EXPECT_TRUE(kit.file_dialogs[0].options.overwrite_prompt);
    EXPECT_EQ(text("output_file_edit"), "C:\\Out\\list.html");
    // one file per folder: only the name
    kit.select_item(find("tabs"), 2);
    // Recursion turns on one file per subfolder, checked by default, so only the chosen file's
    // name is kept and the folder is dropped.
    click("recursive_check");
    kit.select_item(find("tabs"), 0);
    kit.answer_file("C:\\Out\\each.html");
    click("save_as_button");
    EXPECT_EQ(text("output_file_edit"), "each.html");
    // the default extension stays for the next open command
    kit.cancel_file();
    click("open_settings_tool");
    // The cancelled open dialog still shows html as its default extension, and the caption does
    // not change.
    EXPECT_EQ(kit.file_dialogs.back().default_ext, "html");
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
}

TEST_F(WindowTest, CaptionFollowsTheSettingsFile) {
    kit.answer_file(scratch.path("a.txt"));
    click("save_settings_as_item");
    EXPECT_EQ(caption(), "a.txt - Brevano 2.1");
    EXPECT_TRUE(std::filesystem::exists(scratch.path("a.txt")));
    // Save keeps the caption and asks nothing
    click("save_settings_item");
    // Still one dialog, so Save wrote to the known file without asking.
    EXPECT_EQ(kit.file_dialogs.size(), 1u);
    // Save As starts in the settings file's folder
    kit.cancel_file();
    click("save_settings_as_item");
    EXPECT_EQ(kit.file_dialogs.back().initial_dir, scratch.path(""));
    EXPECT_EQ(caption(), "a.txt - Brevano 2.1");
    click("new_settings_item");
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
    // an unreadable settings file gives the defaults, without a word
    kit.answer_file(scratch.path("none.txt"));
    click("open_settings_item");
    EXPECT_EQ(caption(), "none.txt - Brevano 2.1");
    EXPECT_EQ(text("output_file_edit"), "index.html");
    EXPECT_TRUE(kit.boxes.empty());
}

TEST_F(WindowTest, OpensThroughTheShellAndWarnsWhenItCannot) {
    struct open_case {
        const char* control;
        const char* opens;  // relative to the window's folder
        const char* warning;
    };
    const open_case cases[] = {
        {"edit_template_button", "kkdata\\download.txt", "Can't open template file"},
        {"help_contents_item", "help.html", "Can't open help file"},
        {"web_site_item", nullptr, ""},
    };
    // Every command is run once with opens succeeding and once failing. A failure must give that
    // command's warning, and the web site gives none.
    for (bool works : {true, false}) {
        open_answer = works;
        for (const open_case& c : cases) {
            opened.clear();
            kit.boxes.clear();
            click(c.control);
            ASSERT_EQ(opened.size(), 1u) << c.control;
            // The web site has no local path to check, only that one open was asked for.
            if (c.opens) {
                EXPECT_EQ(opened[0], std::string(window->work_folder.text()) + c.opens);
            }
            EXPECT_EQ(last_box(), works ? "" : c.warning) << c.control;
        }
    }
    // the listing: the "save" value as last stored, enabled after a build
    window->project.save = "made.html";
    window->on_view_output();
    EXPECT_EQ(last_box(), "Can't open made.html");
    kit.select_item(find("template_combo"), 1);
    kit.boxes.clear();
    // No template is selected at all, which the edit button reports.
    window->template_combo.set_item_index(-1);
    click("edit_template_button");
    EXPECT_EQ(last_box(), "There is no template file selected.");
}

TEST_F(WindowTest, SmallButtons) {
    kit.select_item(find("tabs"), 3);
    type("image_folder_edit", "x");
    click("local_image_folder_button");
    EXPECT_EQ(text("image_folder_edit"), listing_settings::local_image_dir(window->work_folder).text());
    // the example is local time, whatever utc_dates_check says (a POSIX system takes
    // this zone at once; Windows keeps the zone it started in)
    scoped_environment zone("TZ", "XYZ-5");
    // The GMT option is turned on to show that the example ignores it.
    click("utc_dates_check");
    type("date_format_edit", "%H:%M");
    // The minute can turn between the click and the expected value. A first mismatch is retried,
    // and only a second one fails.
    for (int attempt = 0; attempt < 2; ++attempt) {
        click("date_example_button");
        kkval expected("");
        format_time(expected, kkval("%H:%M"), utc_to_local(now()));
        if (text("date_example_label") == expected.text()) break;
        EXPECT_EQ(attempt, 0) << text("date_example_label") << " " << expected.text();
    }
    // New Settings clears the example
    click("new_settings_item");
    EXPECT_EQ(text("date_example_label"), "");
}

TEST_F(WindowTest, ShowsTheTemplateDescription) {
    click("template_description_link");
    ASSERT_EQ(kit.modals.size(), 1u);
    EXPECT_EQ(kit.modals[0].name, "description_window");
    EXPECT_EQ(kit.modals[0].caption, "Table");
    // The description's lines are joined with CR LF in the memo.
    EXPECT_EQ(kit.text(description->text_memo.native()), "First line\r\nsecond line");
    // a template without a description
    kit.select_item(find("template_combo"), 1);
    click("template_description_link");
    // A template without a description opens no window, only the warning.
    EXPECT_EQ(kit.modals.size(), 1u);
    EXPECT_EQ(last_box(), "There is no description for this template.");
    click("about_item");
    ASSERT_EQ(kit.modals.size(), 2u);
    EXPECT_EQ(kit.modals[1].name, "about_box");
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    kit.show(window->native());
    click("exit_item");
    // After Exit the shown window is no longer visible.
    EXPECT_FALSE(kit.visible(window->native()));
}

}  // namespace brevano::test
