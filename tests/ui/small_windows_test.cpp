// The base form's help and centring, the description window, the About box
// and the file and folder dialogs.

#include "tests/ui/window_fixture.h"

namespace brevano::test {

TEST_F(WindowTest, HelpTableOpensItsTopics) {
    bool call_help = true;
    // With no help topics set, the call returns false and still clears call_help, and nothing is
    // opened.
    EXPECT_FALSE(window->ApplicationHelp(0, 0, call_help));
    EXPECT_FALSE(call_help);
    EXPECT_TRUE(opened.empty());

    window->help_topics = {"first.html", "second.html"};
    window->help_topic_count = 2;
    window->help_folder = "H\\";
    struct topic_case {
        int data;
        const char* opens;
    };
    // In-range data picks that topic (1 gives the second). Out-of-range data, both 2 and -1, falls
    // back to the first topic, prefixed by help_folder.
    for (const topic_case& c : {topic_case{1, "H\\second.html"}, topic_case{2, "H\\first.html"},
                                topic_case{-1, "H\\first.html"}}) {
        opened.clear();
        call_help = true;
        EXPECT_TRUE(kit.help(0, c.data, call_help));
        EXPECT_FALSE(call_help);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.opens);
    }
    // open_answer is false in the fixture, so every open fails and a box reports the last path
    // tried.
    EXPECT_EQ(last_box(), "Can't open help file: H\\first.html");
}

TEST(CenterOnScreen, PlacesTheFormInTheMiddle) {
    struct centre_case {
        int screen_width, form_width, left;
    };
    // Left is half the spare width, never below 0: (1024 - 570) / 2 = 227; 571 gives 0 because 1 /
    // 2 rounds down; 569 gives 0, not a negative value.
    const centre_case cases[] = {{1024, 570, 227}, {570, 570, 0}, {569, 570, 0}, {571, 570, 0}, {572, 570, 1}};
    for (const centre_case& c : cases) {
        forms::headless_toolkit kit;
        kit.screen_box = {0, 0, c.screen_width, 600};
        forms::form f;
        f.create(kit, "f", "", {5, 5, c.form_width, 700});
        CenterOnScreen(f);
        EXPECT_EQ(f.bounds().left, c.left) << c.screen_width;
        // Top is 0 because the 700-high form is taller than the 600-high screen.
        EXPECT_EQ(f.bounds().top, 0);
    }
}

TEST(Description, ShowsOneLineBreakPerLineFeed) {
    forms::headless_toolkit kit;
    forms::application app(kit);
    description_window form(app);
    struct line_case {
        const char* text;
        const char* shown;
    };
    // A lone line feed becomes a CR LF pair, an existing CR LF is kept, and a lone carriage return
    // is dropped.
    for (const line_case& c : {line_case{"a\nb", "a\r\nb"}, line_case{"a\r\nb", "a\r\nb"}, line_case{"a\rb", "ab"}}) {
        form.ShowDescription(kkval("T"), kkval(c.text));
        EXPECT_EQ(form.text_memo.text(), c.shown);
    }
    EXPECT_EQ(kit.modals.back().caption, "T");
    // OK closes it with the OK result
    kit.while_modal([&](forms::handle) {
        kit.click(form.ok_button.native());
        return forms::modal_result::cancel;
    });
    EXPECT_EQ(form.ShowDescription(kkval("T"), kkval("x")), forms::modal_result::ok);
}

TEST(About, ShowsTheProductAndTheLegalPointer) {
    forms::headless_toolkit kit;
    forms::application app(kit);
    about_box about(app);
    EXPECT_EQ(kit.text(about.native()), "About");
    EXPECT_EQ(about.product_label.text(), "Brevano 2.1");
    EXPECT_EQ(about.version_label.text(), "Version 2.1");
    // Only the support label's prefix is checked.
    EXPECT_EQ(about.support_label.text().rfind("Support email: ", 0), 0u);
    EXPECT_EQ(about.agreement_label.text(), "Legal agreement is in license.txt file.");
}

TEST(FileDialogs, FolderIsNormalisedForTheDialog) {
    struct folder_case {
        const char* given;
        const char* shown;
    };
    // Trailing backslashes are dropped, but a drive root keeps exactly one; a bare "C:" gains one.
    const folder_case cases[] = {{"C:\\\\\\", "C:\\"}, {"C:", "C:\\"}, {"C:\\Data\\", "C:\\Data"}, {"", ""},
                                 {"/srv/x", "/srv/x"}};
    forms::headless_toolkit kit;
    win_open_save_dialog dialog(kit);
    for (const folder_case& c : cases) {
        dialog.initial_dir = c.given;
        dialog.ShowOpen();
        EXPECT_EQ(kit.file_dialogs.back().initial_dir, c.shown) << c.given;
        // The normalised folder is also written back to initial_dir.
        EXPECT_STREQ(dialog.initial_dir.text(), c.shown);
    }
}

TEST(FileDialogs, ResultsOfAnOpenAndACancel) {
    forms::headless_toolkit kit;
    win_open_save_dialog dialog(kit);
    EXPECT_FALSE(dialog.options.overwrite_prompt);
    dialog.SetOverwritePrompt();
    dialog.initial_name = std::string(1500, 'n').c_str();
    dialog.filters = {{"Text", "*.txt"}};
    kit.answer_file("D:\\x\\name.txt");
    EXPECT_TRUE(dialog.ShowSave());
    EXPECT_STREQ(dialog.path.text(), "D:\\x\\name.txt");
    // 5 is the offset of "name.txt" in "D:\x\name.txt" (D, colon, backslash, x, backslash).
    EXPECT_EQ(dialog.name_offset, 5);
    const forms::file_dialog_request& asked = kit.file_dialogs.back();
    // The 1500-character name reaches the dialog cut to 1023 characters.
    EXPECT_EQ(asked.initial_name.size(), 1023u);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].label, "Text");
    EXPECT_EQ(asked.filters[0].patterns, "*.txt");
    EXPECT_TRUE(asked.options.overwrite_prompt);
    // The following open is answered with a cancel. It returns false, empties the path and sets
    // the offset to -1.
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_STREQ(dialog.path.text(), "");
    EXPECT_EQ(dialog.name_offset, -1);
}

TEST(FileDialogs, FolderChoiceKeepsItsPathOnCancel) {
    forms::headless_toolkit kit;
    win_dir_open_dialog dialog(kit);
    kit.answer_folder("/a");
    EXPECT_TRUE(dialog.Browse());
    EXPECT_STREQ(dialog.path.text(), "/a");
    kit.cancel_folder();
    // A cancelled browse returns false but keeps the path chosen before.
    EXPECT_FALSE(dialog.Browse());
    EXPECT_STREQ(dialog.path.text(), "/a");
    // a virtual folder has no path in the file system
    kit.answer_folder("");
    EXPECT_FALSE(dialog.Browse());
    EXPECT_STREQ(dialog.path.text(), "");
}

}  // namespace brevano::test
