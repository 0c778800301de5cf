// The main window's commands, checks and captions.

#include <algorithm>

#include "core/product.h"
#include "files/time_utils.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/window_fixture.h"

namespace brevano::test {

TEST_F(WindowTest, StartsWithNewSettingsAndTheListsFilled) {
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
    EXPECT_EQ(kit.title, "Brevano 2.1");
    forms::handle templates = find("ComboBox1");
    ASSERT_EQ(kit.item_count(templates), 2);
    EXPECT_EQ(kit.item(templates, 1), "Rows");
    EXPECT_EQ(kit.item_index(templates), 0);  // the default "download.txt"
    // filter.txt: its empty line skipped, its last line without CR LF kept
    forms::handle masks = find("ComboBox2");
    ASSERT_EQ(kit.item_count(masks), 2);
    EXPECT_EQ(kit.item(masks, 0), "*.htm;*.html");
    EXPECT_EQ(kit.item(masks, 1), "*.txt");
    for (const char* view : {"Label4", "Viewgeneratedoutputfile1", "SpeedButton4"}) EXPECT_FALSE(enabled(view));
    // no image folder: the bundled styles carry their icons in the page
    EXPECT_EQ(text("Edit6"), "");
    EXPECT_EQ(text("Edit3"), "index.html");
    EXPECT_TRUE(visible("Panel1"));
    EXPECT_FALSE(visible("Panel4"));
    EXPECT_EQ(kit.shortcut(find("MakeListing2")), "Ctrl+M");
    EXPECT_EQ(kit.hint(find("SpeedButton3")), "Make Listing!");
}

TEST_F(WindowTest, FindsItsDataFolderAsTheCommandLineDoesFromAnyFolder) {
    // started elsewhere, with the data folder named as the command line takes it
    scratch.folder("elsewhere");
    std::filesystem::current_path(scratch.path() / "elsewhere");
    scoped_environment data("BREVANO_DATA", (scratch.path() / "kkdata").string().c_str());
    open_windows();
    EXPECT_EQ(kit.item_count(find("ComboBox1")), 2);
    EXPECT_EQ(kit.item_count(find("ComboBox2")), 2);  // filter.txt beside the data folder
    std::string home = scratch.path().string();
    std::replace(home.begin(), home.end(), '/', '\\');
    open_answer = true;
    for (const char* command : {"Button4", "Contents1"}) click(command);
    EXPECT_EQ(opened, (std::vector<std::string>{home + "\\kkdata\\download.txt", home + "\\help.html"}));
    kit.select_item(find("TabControl1"), 3);
    click("Button6");
    EXPECT_EQ(text("Edit6"), listing_settings::local_image_dir(kkval((home + "\\").c_str())).text());

    // the listing is made with that data folder's template
    scratch.write("src/a.txt", "a");
    kit.select_item(find("TabControl1"), 0);
    type("Edit1", (scratch.path() / "src").string());
    type("Edit3", (scratch.path() / "list.html").string());
    click("MakeListing2");
    finish_build();
    EXPECT_EQ(scratch.read("list.html"), "made by the test\n");
}

TEST_F(WindowTest, TabsShowOnePanelEach) {
    const char* panels[] = {"Panel1", "Panel8", "Panel3", "Panel2"};
    const char* go[] = {"MakeListingTab1", "FileFilterTab1", "FileFilterandOrderTab1", "FormatOptionsTab1"};
    for (int tab = 0; tab < 4; ++tab) {
        kit.select_item(find("TabControl1"), tab);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(visible(panels[k]), k == tab) << tab;
    }
    for (int tab = 3; tab >= 0; --tab) {
        click(go[tab]);
        EXPECT_EQ(kit.item_index(find("TabControl1")), tab);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(visible(panels[k]), k == tab) << go[tab];
    }
    window->ShowTabPage(9);
    EXPECT_TRUE(visible("Panel1"));
}

TEST_F(WindowTest, CheckBoxesEnableTheirControls) {
    kit.select_item(find("TabControl1"), 2);
    EXPECT_FALSE(enabled("RadioButton3"));
    click("CheckBox1");
    EXPECT_TRUE(enabled("RadioButton3"));
    EXPECT_TRUE(enabled("RadioButton4"));
    kit.select_item(find("TabControl1"), 1);
    for (const char* c : {"Label16", "Label17", "DateTimePicker1", "DateTimePicker4"}) EXPECT_FALSE(enabled(c));
    click("CheckBox5");
    for (const char* c : {"Label16", "Label17", "DateTimePicker1", "DateTimePicker4"}) EXPECT_TRUE(enabled(c));
    click("CheckBox6");
    for (const char* c : {"Edit9", "Label12", "Label5", "Edit10", "Label11"}) EXPECT_TRUE(enabled(c));
    click("CheckBox6");
    EXPECT_FALSE(enabled("Edit9"));
}

namespace {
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
    for (const check_case& c : cases) {
        kit.boxes.clear();
        click(c.archive ? "RadioButton2" : "RadioButton1");
        type("Edit1", scratch.path(c.path));
        type("Edit3", c.save);
        click("SpeedButton3");
        ASSERT_EQ(kit.boxes.size(), 1u) << c.path;
        EXPECT_EQ(kit.boxes[0].text, c.message) << c.path;
        EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1");
        EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::warning);
        EXPECT_EQ(kit.boxes[0].owner, "kovaBRV");
        EXPECT_FALSE(window->building());
    }
    // a bare drive is looked at as its root, and kept so in the record
    type("Edit1", "Q:");
    type("Edit3", "out.html");
    click("SpeedButton3");
    EXPECT_STREQ(window->project.path.text(), "Q:\\");
}

TEST_F(WindowTest, ChoosesTheSource) {
    // a folder source: the folder dialog opens at the folder typed
    type("Edit1", "/srv/old");
    kit.answer_folder("/srv/new");
    click("Button1");
    ASSERT_EQ(kit.folder_dialogs.size(), 1u);
    EXPECT_EQ(kit.folder_dialogs[0].initial_dir, "/srv/old");
    EXPECT_EQ(kit.folder_dialogs[0].title, "Brevano 2.1");
    EXPECT_EQ(text("Edit1"), "/srv/new");
    // an archive: the open dialog with the archive filter, in the archive's folder
    click("RadioButton2");
    type("Edit1", "C:\\Data\\old.zip");
    kit.answer_file("C:\\Data\\new.tgz");
    click("Button1");
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_FALSE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].initial_dir, "C:\\Data");
    EXPECT_EQ(kit.file_dialogs[0].filter.substr(0, 16), "Archive files (*");
    EXPECT_EQ(text("Edit1"), "C:\\Data\\new.tgz");
    // cancelled: nothing changes
    kit.cancel_file();
    click("Button1");
    EXPECT_EQ(text("Edit1"), "C:\\Data\\new.tgz");
}

TEST_F(WindowTest, ChoosesTheOutputFile) {
    type("Edit1", "C:\\Data");
    kit.answer_file("C:\\Out\\list.html");
    click("Button2");
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_TRUE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].default_ext, "html");
    EXPECT_EQ(kit.file_dialogs[0].initial_dir, "C:\\Data");
    EXPECT_TRUE(kit.file_dialogs[0].flags & forms::dialog_overwrite_prompt);
    EXPECT_EQ(text("Edit3"), "C:\\Out\\list.html");
    // one file per folder: only the name
    kit.select_item(find("TabControl1"), 2);
    click("CheckBox1");
    kit.select_item(find("TabControl1"), 0);
    kit.answer_file("C:\\Out\\each.html");
    click("Button2");
    EXPECT_EQ(text("Edit3"), "each.html");
    // the default extension stays for the next open command
    kit.cancel_file();
    click("SpeedButton7");
    EXPECT_EQ(kit.file_dialogs.back().default_ext, "html");
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
}

TEST_F(WindowTest, CaptionFollowsTheSettingsFile) {
    kit.answer_file(scratch.path("a.txt"));
    click("SaveProjectAs1");
    EXPECT_EQ(caption(), "a.txt - Brevano 2.1");
    EXPECT_TRUE(std::filesystem::exists(scratch.path("a.txt")));
    // Save keeps the caption and asks nothing
    click("SaveProject1");
    EXPECT_EQ(kit.file_dialogs.size(), 1u);
    // Save As starts in the settings file's folder
    kit.cancel_file();
    click("SaveProjectAs1");
    EXPECT_EQ(kit.file_dialogs.back().initial_dir, scratch.path(""));
    EXPECT_EQ(caption(), "a.txt - Brevano 2.1");
    click("NewProject1");
    EXPECT_EQ(caption(), "New project - Brevano 2.1");
    // an unreadable settings file gives the defaults, without a word
    kit.answer_file(scratch.path("none.txt"));
    click("OpenProject1");
    EXPECT_EQ(caption(), "none.txt - Brevano 2.1");
    EXPECT_EQ(text("Edit3"), "index.html");
    EXPECT_TRUE(kit.boxes.empty());
}

TEST_F(WindowTest, OpensThroughTheShellAndWarnsWhenItCannot) {
    struct open_case {
        const char* control;
        const char* opens;  // relative to the window's folder
        const char* warning;
    };
    const open_case cases[] = {
        {"Button4", "kkdata\\download.txt", "Can't open template file"},
        {"Contents1", "help.html", "Can't open help file"},
        {"WebSite1", nullptr, ""},
    };
    for (bool works : {true, false}) {
        open_answer = works;
        for (const open_case& c : cases) {
            opened.clear();
            kit.boxes.clear();
            click(c.control);
            ASSERT_EQ(opened.size(), 1u) << c.control;
            if (c.opens) {
                EXPECT_EQ(opened[0], std::string(window->work_folder.text()) + c.opens);
            }
            EXPECT_EQ(last_box(), works ? "" : c.warning) << c.control;
        }
    }
    // the listing: the "save" value as last stored, enabled after a build
    window->project.save = "made.html";
    window->Viewoutputfile1Click();
    EXPECT_EQ(last_box(), "Can't open made.html");
    kit.select_item(find("ComboBox1"), 1);
    kit.boxes.clear();
    window->ComboBox1.set_item_index(-1);
    click("Button4");
    EXPECT_EQ(last_box(), "There is no template file selected.");
}

TEST_F(WindowTest, SmallButtons) {
    kit.select_item(find("TabControl1"), 3);
    type("Edit6", "x");
    click("Button6");
    EXPECT_EQ(text("Edit6"), listing_settings::local_image_dir(window->work_folder).text());
    // the example is local time, whatever CheckBox4 says (a POSIX system takes
    // this zone at once; Windows keeps the zone it started in)
    scoped_environment zone("TZ", "XYZ-5");
    click("CheckBox4");
    type("Edit5", "%H:%M");
    for (int attempt = 0; attempt < 2; ++attempt) {
        click("Button5");
        kkval expected("");
        format_time(expected, kkval("%H:%M"), utc_to_local(now()));
        if (text("Label3") == expected.text()) break;
        EXPECT_EQ(attempt, 0) << text("Label3") << " " << expected.text();
    }
    // New Settings clears the example
    click("NewProject1");
    EXPECT_EQ(text("Label3"), "");
}

TEST_F(WindowTest, ShowsTheTemplateDescription) {
    click("Label6");
    ASSERT_EQ(kit.modals.size(), 1u);
    EXPECT_EQ(kit.modals[0].name, "Form2");
    EXPECT_EQ(kit.modals[0].caption, "Table");
    EXPECT_EQ(kit.text(description->Memo1.native()), "First line\r\nsecond line");
    // a template without a description
    kit.select_item(find("ComboBox1"), 1);
    click("Label6");
    EXPECT_EQ(kit.modals.size(), 1u);
    EXPECT_EQ(last_box(), "There is no description for this template.");
    click("About1");
    ASSERT_EQ(kit.modals.size(), 2u);
    EXPECT_EQ(kit.modals[1].name, "AboutBox");
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    kit.show(window->native());
    click("Exit1");
    EXPECT_FALSE(kit.visible(window->native()));
}

}  // namespace brevano::test
