// The setup wizard driven page by page through the headless toolkit.

#include "tests/setup/setup_fixture.h"

namespace brevano::test {
namespace {

using namespace setup_text;

TEST_F(SetupTest, the_five_pages_lead_to_an_installation) {
    open();
    ASSERT_FALSE(wizard->quit_at_start);
    EXPECT_EQ(kit.text(wizard->native()), "Brevano 2.1");
    EXPECT_EQ(kit.title, "Brevano 2.1");
    EXPECT_EQ(text("Label1"), "KOVA Brevano 2.1");
    EXPECT_EQ(text("Label2"), "Welcome to Brevano 2.1 setup.");
    EXPECT_TRUE(shown("Panel3"));
    EXPECT_EQ(text("Button1"), "Cancel");
    EXPECT_EQ(text("Button2"), "Next >");
    EXPECT_FALSE(shown("Button3"));

    click("Button2");
    EXPECT_TRUE(shown("Panel4"));
    EXPECT_FALSE(shown("Panel3"));
    EXPECT_EQ(text("Memo1"), system.content("D:\\dist\\license.txt"));
    EXPECT_EQ(text("Button1"), "Don't Accept");
    EXPECT_EQ(text("Button2"), "Accept");
    EXPECT_TRUE(shown("Button3"));

    click("Button2");
    EXPECT_TRUE(shown("Panel5"));
    EXPECT_EQ(text("Edit1"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("Label7"), space_requirement(1000));
    EXPECT_EQ(text("Label8"), "");
    EXPECT_FALSE(shown("CheckBox2"));
    EXPECT_FALSE(kit.checked(find("CheckBox1")));
    click("CheckBox1");

    click("Button2");
    EXPECT_TRUE(shown("Panel7"));
    EXPECT_EQ(text("Label15"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("Label16"), "Yes, create a desktop icon.");
    EXPECT_FALSE(shown("Label17"));
    EXPECT_EQ(text("Button2"), "Start installation");

    click("Button2");
    EXPECT_TRUE(shown("Panel6"));
    EXPECT_TRUE(shown("Label12"));
    EXPECT_EQ(text("Label12"), "Brevano 2.1 setup is complete.");
    EXPECT_EQ(text("Label10"), "100");
    EXPECT_EQ(kit.progress(find("ProgressBar1")), 100);
    EXPECT_EQ(text("Button1"), "Finish");
    EXPECT_FALSE(shown("Button2"));
    EXPECT_FALSE(shown("Button3"));
    EXPECT_TRUE(kit.boxes.empty());
    EXPECT_EQ(wizard->target_exe, "C:\\Program Files\\KOVA\\BRV2\\kbrv20.exe");
    EXPECT_TRUE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));

    click("Button1");
    EXPECT_FALSE(kit.visible(wizard->native()));
}

TEST_F(SetupTest, cancel_closes_on_every_page_and_back_goes_one_page) {
    for (int pages = 0; pages < 4; ++pages) {
        open();
        for (int i = 0; i < pages; ++i) click("Button2");
        EXPECT_EQ(wizard->page, static_cast<unsigned>(pages));
        if (pages > 0) {
            click("Button3");
            EXPECT_EQ(wizard->page, static_cast<unsigned>(pages - 1));
        }
        click("Button1");
        EXPECT_FALSE(kit.visible(wizard->native())) << pages;
    }
    EXPECT_TRUE(system.copied.empty());
}

TEST_F(SetupTest, a_running_program_or_an_incomplete_distribution_stops_setup_at_once) {
    system.running = true;
    open();
    EXPECT_TRUE(wizard->quit_at_start);
    ASSERT_EQ(kit.boxes.size(), 1u);
    EXPECT_EQ(kit.boxes[0].text, "Before installation you need to close running\r\nBrevano 2.1");
    EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::error);
    EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1");

    for (const char* missing : {"D:\\dist\\filter.txt", "D:\\dist\\images"}) {
        fake_install_system other;
        lay_out_distribution(other);
        other.files.erase(other.key(missing));
        for (const std::string& inside : other.below(missing)) other.files.erase(inside);
        other.folders.erase(other.key(missing));
        forms::headless_toolkit k;
        forms::application a(k);
        TSetupForm w(a, other, source);
        EXPECT_TRUE(w.quit_at_start) << missing;
        ASSERT_EQ(k.boxes.size(), 1u) << missing;
        EXPECT_EQ(k.boxes[0].text, distribution_incomplete);
    }
}

TEST_F(SetupTest, an_unreadable_agreement_or_unknown_program_files_closes_the_wizard) {
    system.files.erase(system.key("D:\\dist\\license.txt"));
    system.add_file("D:\\dist\\license.txt", "x");
    open();
    system.files.erase(system.key("D:\\dist\\license.txt"));
    click("Button2");
    EXPECT_EQ(last_box(), "File error");
    EXPECT_EQ(kit.boxes.back().icon, forms::box_icon::error);
    EXPECT_FALSE(kit.visible(wizard->native()));

    kit.boxes.clear();
    system.add_file("D:\\dist\\license.txt", "x");
    system.program_files.clear();
    open();
    click("Button2");
    click("Button2");
    EXPECT_EQ(last_box(), registry_unreadable);
    EXPECT_FALSE(kit.visible(wizard->native()));
}

TEST_F(SetupTest, going_back_rereads_the_agreement_and_keeps_the_destination) {
    open();
    click("Button2");
    click("Button2");
    kit.answer_folder("E:\\Apps");
    system.add_folder("E:\\Apps");
    click("BitBtn1");
    EXPECT_EQ(text("Edit1"), "E:\\Apps\\BRV2");
    system.add_file("D:\\dist\\license.txt", "A changed agreement");
    click("Button3");
    EXPECT_EQ(text("Memo1"), "A changed agreement");
    click("Button2");
    EXPECT_EQ(text("Edit1"), "E:\\Apps\\BRV2");
}

TEST_F(SetupTest, browsing_appends_the_product_folder) {
    open();
    click("Button2");
    click("Button2");
    struct sample {
        const char* chosen;
        const char* destination;
    } samples[] = {{"D:\\", "D:\\BRV2"}, {"D:\\Apps", "D:\\Apps\\BRV2"}};
    for (const sample& s : samples) {
        kit.answer_folder(s.chosen);
        click("BitBtn1");
        EXPECT_EQ(text("Edit1"), s.destination);
        EXPECT_EQ(wizard->dest_folder, s.destination);
    }
    ASSERT_FALSE(kit.folder_dialogs.empty());
    EXPECT_EQ(kit.folder_dialogs.back().title, "Brevano 2.1\r\nSelect an installation folder");
    EXPECT_EQ(kit.folder_dialogs[0].initial_dir, "C:\\Program Files");
    kit.cancel_folder();
    click("BitBtn1");
    EXPECT_EQ(text("Edit1"), "D:\\Apps\\BRV2");
}

TEST_F(SetupTest, the_summary_shortens_a_long_destination) {
    open();
    click("Button2");
    click("Button2");
    const std::string chosen = "C:\\" + std::string(53, 'a');
    const std::string destination = chosen + "\\BRV2";  // 61 characters
    kit.answer_folder(chosen);
    click("BitBtn1");
    ASSERT_EQ(wizard->dest_folder.size(), 61u);
    click("Button2");
    EXPECT_EQ(text("Label15"), "C:\\..." + destination.substr(destination.size() - 54));
    EXPECT_EQ(text("Label16"), "No, do not create a desktop icon.");
}

TEST_F(SetupTest, a_second_installation_proposes_the_same_folder) {
    to_summary();
    click("Button2");
    ASSERT_TRUE(wizard->installed);
    open();
    click("Button2");
    click("Button2");
    EXPECT_EQ(text("Edit1"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("Label8"), previous_version);
    // into the existing folder, over the files of the first
    click("Button2");
    click("Button2");
    EXPECT_TRUE(wizard->installed);
    EXPECT_TRUE(kit.boxes.empty());
}

// Each failure of the installation: its message, back on the summary page
// with its buttons, and what was done so far left in place.
TEST_F(SetupTest, each_failure_returns_to_the_summary_with_its_message) {
    struct sample {
        const char* what;
        void (*arrange)(fake_install_system&);
        const char* message;
        const char* made;  // a file that is there afterwards, or null for nothing at all
    } samples[] = {
        {"no drive information", [](fake_install_system& s) { s.drive_known = false; }, drive_unknown, nullptr},
        {"a full disk", [](fake_install_system& s) { s.free_bytes = 999; }, disk_full, nullptr},
        {"an uncreatable folder",
         [](fake_install_system& s) { s.refused_folders.insert(s.key("C:\\Program Files\\KOVA")); }, folder_failed,
         nullptr},
        {"registry refused", [](fake_install_system& s) { s.registry_keys_creatable = false; },
         registry_unwritable, nullptr},
        {"registry read-only", [](fake_install_system& s) { s.registry_writable = false; }, registry_unwritable,
         nullptr},
        {"a file that cannot be copied",
         [](fake_install_system& s) { s.uncopyable.insert(s.key("D:\\dist\\help.html")); }, copy_failed,
         "C:\\Program Files\\KOVA\\BRV2\\license.txt"},
        {"a folder file that cannot be copied",
         [](fake_install_system& s) { s.uncopyable.insert(s.key("D:\\dist\\images\\folder.svg")); }, copy_failed,
         "C:\\Program Files\\KOVA\\BRV2\\kkdata\\styles.txt"},
        {"no Start menu", [](fake_install_system& s) { s.programs.clear(); }, link_failed,
         "C:\\Program Files\\KOVA\\BRV2\\kbrv20.exe"},
        {"no Start-menu group",
         [](fake_install_system& s) { s.refused_folders.insert(s.key(s.programs + "\\KOVA Brevano")); },
         link_failed, "C:\\Program Files\\KOVA\\BRV2\\help\\install.html"},
    };
    for (const sample& s : samples) {
        fake_install_system fresh;
        lay_out_distribution(fresh);
        system = fresh;
        kit.boxes.clear();
        to_summary();
        s.arrange(system);
        click("Button2");
        ASSERT_EQ(kit.boxes.size(), 1u) << s.what;
        EXPECT_EQ(kit.boxes[0].text, s.message) << s.what;
        EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::exclamation) << s.what;
        EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1") << s.what;
        EXPECT_EQ(wizard->page, 3u) << s.what;
        EXPECT_TRUE(shown("Panel7")) << s.what;
        EXPECT_FALSE(shown("Panel6")) << s.what;
        EXPECT_TRUE(shown("Button2")) << s.what;
        EXPECT_TRUE(shown("Button3")) << s.what;
        EXPECT_EQ(text("Button2"), "Start installation") << s.what;
        if (s.made)
            EXPECT_TRUE(system.has_file(s.made)) << s.what;
        else
            EXPECT_TRUE(system.copied.empty()) << s.what;
    }
}

TEST_F(SetupTest, a_failed_installation_can_be_started_again) {
    to_summary();
    system.uncopyable.insert(system.key("D:\\dist\\help.html"));
    click("Button2");
    ASSERT_EQ(last_box(), copy_failed);
    system.uncopyable.clear();
    click("Button2");
    EXPECT_TRUE(wizard->installed);
    EXPECT_TRUE(shown("Label12"));
}

}  // namespace
}  // namespace brevano::test
