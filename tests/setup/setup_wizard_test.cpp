// The setup wizard driven page by page through the headless toolkit.

#include "tests/setup/setup_fixture.h"

namespace brevano::test {
namespace {

using namespace setup_text;

// Walks the welcome, agreement, destination, summary and progress pages, checking each page's
// texts and buttons.
TEST_F(SetupTest, the_five_pages_lead_to_an_installation) {
    open();
    ASSERT_FALSE(wizard->quit_at_start);
    EXPECT_EQ(kit.text(wizard->native()), "Brevano 2.1");
    EXPECT_EQ(kit.title, "Brevano 2.1");
    EXPECT_EQ(text("header_label"), "KOVA Brevano 2.1");
    EXPECT_EQ(text("welcome_label"), "Welcome to Brevano 2.1 setup.");
    EXPECT_TRUE(shown("welcome_page"));
    EXPECT_EQ(text("cancel_button"), "Cancel");
    EXPECT_EQ(text("next_button"), "Next >");
    EXPECT_FALSE(shown("back_button"));

    click("next_button");
    EXPECT_TRUE(shown("agreement_page"));
    EXPECT_FALSE(shown("welcome_page"));
    // The memo shows the agreement exactly as stored, with its padding.
    EXPECT_EQ(text("agreement_memo"), system.content("D:\\dist\\license.txt"));
    EXPECT_EQ(text("cancel_button"), "Don't Accept");
    EXPECT_EQ(text("next_button"), "Accept");
    EXPECT_TRUE(shown("back_button"));

    click("next_button");
    EXPECT_TRUE(shown("destination_page"));
    // Proposed as the program-files folder plus KOVA\BRV2, without a trailing backslash.
    EXPECT_EQ(text("destination_edit"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("space_label"), space_requirement(1000));
    EXPECT_EQ(text("previous_version_label"), "");
    EXPECT_FALSE(shown("shell_extension_check"));
    EXPECT_FALSE(kit.checked(find("desktop_icon_check")));
    // Ticking the option here is what makes the summary answer yes and the desktop link appear.
    click("desktop_icon_check");

    click("next_button");
    EXPECT_TRUE(shown("summary_page"));
    EXPECT_EQ(text("summary_folder_label"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("summary_desktop_label"), "Yes, create a desktop icon.");
    EXPECT_FALSE(shown("summary_shell_label"));
    EXPECT_EQ(text("next_button"), "Start installation");

    // The installation runs within this click, so the progress page already shows the end.
    click("next_button");
    EXPECT_TRUE(shown("progress_page"));
    EXPECT_TRUE(shown("complete_label"));
    EXPECT_EQ(text("complete_label"), "Brevano 2.1 setup is complete.");
    EXPECT_EQ(text("percent_label"), "100");
    EXPECT_EQ(kit.progress(find("install_progress")), 100);
    EXPECT_EQ(text("cancel_button"), "Finish");
    EXPECT_FALSE(shown("next_button"));
    EXPECT_FALSE(shown("back_button"));
    EXPECT_TRUE(kit.boxes.empty());
    // The installed copy of setup.exe, named kbrv20.exe.
    EXPECT_EQ(wizard->target_exe, "C:\\Program Files\\KOVA\\BRV2\\kbrv20.exe");
    EXPECT_TRUE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));

    // On the last page the cancel button reads Finish and hides the wizard.
    click("cancel_button");
    EXPECT_FALSE(kit.visible(wizard->native()));
}

// Rounds 0 to 3 reach welcome, agreement, destination and summary with a new wizard each; the page
// index equals the number of Next clicks, Back lowers it by one, and nothing is copied since no
// installation is started.
TEST_F(SetupTest, cancel_closes_on_every_page_and_back_goes_one_page) {
    for (int pages = 0; pages < 4; ++pages) {
        open();
        for (int i = 0; i < pages; ++i) click("next_button");
        EXPECT_EQ(wizard->page, static_cast<unsigned>(pages));
        if (pages > 0) {
            click("back_button");
            EXPECT_EQ(wizard->page, static_cast<unsigned>(pages - 1));
        }
        click("cancel_button");
        EXPECT_FALSE(kit.visible(wizard->native())) << pages;
    }
    EXPECT_TRUE(system.copied.empty());
}

// A running program stops the wizard at construction with one error box.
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
        // Erases the entry, every file under it and the folder itself, so one round drops a file
        // and the other a whole folder.
        for (const std::string& inside : other.below(missing)) other.files.erase(inside);
        other.folders.erase(other.key(missing));
        forms::headless_toolkit k;
        forms::application a(k);
        setup_wizard w(a, other, source);
        EXPECT_TRUE(w.quit_at_start) << missing;
        ASSERT_EQ(k.boxes.size(), 1u) << missing;
        EXPECT_EQ(k.boxes[0].text, distribution_incomplete);
    }
}

TEST_F(SetupTest, an_unreadable_agreement_or_unknown_program_files_closes_the_wizard) {
    system.files.erase(system.key("D:\\dist\\license.txt"));
    system.add_file("D:\\dist\\license.txt", "x");
    open();
    // Erased only after opening, so the failure comes from reading the agreement when Next is
    // clicked.
    system.files.erase(system.key("D:\\dist\\license.txt"));
    click("next_button");
    EXPECT_EQ(last_box(), "File error");
    EXPECT_EQ(kit.boxes.back().icon, forms::box_icon::error);
    EXPECT_FALSE(kit.visible(wizard->native()));

    kit.boxes.clear();
    system.add_file("D:\\dist\\license.txt", "x");
    // An empty program-files answer fails on the way to the destination page and closes the wizard
    // with registry_unreadable.
    system.program_files.clear();
    open();
    click("next_button");
    click("next_button");
    EXPECT_EQ(last_box(), registry_unreadable);
    EXPECT_FALSE(kit.visible(wizard->native()));
}

// Going back re-reads the agreement from the source, while the folder chosen by browsing survives
// the round trip.
TEST_F(SetupTest, going_back_rereads_the_agreement_and_keeps_the_destination) {
    open();
    click("next_button");
    click("next_button");
    kit.answer_folder("E:\\Apps");
    system.add_folder("E:\\Apps");
    click("browse_button");
    // The chosen folder gets BRV2 appended.
    EXPECT_EQ(text("destination_edit"), "E:\\Apps\\BRV2");
    system.add_file("D:\\dist\\license.txt", "A changed agreement");
    click("back_button");
    EXPECT_EQ(text("agreement_memo"), "A changed agreement");
    click("next_button");
    EXPECT_EQ(text("destination_edit"), "E:\\Apps\\BRV2");
}

TEST_F(SetupTest, browsing_appends_the_product_folder) {
    open();
    click("next_button");
    click("next_button");
    struct sample {
        const char* chosen;
        const char* destination;
    } samples[] = {{"D:\\", "D:\\BRV2"}, {"D:\\Apps", "D:\\Apps\\BRV2"}};
    for (const sample& s : samples) {
        kit.answer_folder(s.chosen);
        click("browse_button");
        EXPECT_EQ(text("destination_edit"), s.destination);
        EXPECT_EQ(wizard->dest_folder, s.destination);
    }
    ASSERT_FALSE(kit.folder_dialogs.empty());
    EXPECT_EQ(kit.folder_dialogs.back().title, "Brevano 2.1\r\nSelect an installation folder");
    // The first dialog starts in the program-files folder.
    EXPECT_EQ(kit.folder_dialogs[0].initial_dir, "C:\\Program Files");
    // A cancelled dialog leaves the previous destination as it was.
    kit.cancel_folder();
    click("browse_button");
    EXPECT_EQ(text("destination_edit"), "D:\\Apps\\BRV2");
}

TEST_F(SetupTest, the_summary_shortens_a_long_destination) {
    open();
    click("next_button");
    click("next_button");
    const std::string chosen = "C:\\" + std::string(53, 'a');
    // 3 + 53 + 5 = 61 characters.
    const std::string destination = chosen + "\\BRV2";  // 61 characters
    kit.answer_folder(chosen);
    click("browse_button");
    ASSERT_EQ(wizard->dest_folder.size(), 61u);
    click("next_button");
    // The summary keeps "C:\", adds "..." and then the last 54 characters, 60 in all.
    EXPECT_EQ(text("summary_folder_label"), "C:\\..." + destination.substr(destination.size() - 54));
    EXPECT_EQ(text("summary_desktop_label"), "No, do not create a desktop icon.");
}

// The first installation records its folder, and the second wizard proposes it again, without the
// trailing backslash, and shows previous_version.
TEST_F(SetupTest, a_second_installation_proposes_the_same_folder) {
    to_summary();
    click("next_button");
    ASSERT_TRUE(wizard->installed);
    open();
    click("next_button");
    click("next_button");
    EXPECT_EQ(text("destination_edit"), "C:\\Program Files\\KOVA\\BRV2");
    EXPECT_EQ(text("previous_version_label"), previous_version);
    // into the existing folder, over the files of the first
    click("next_button");
    click("next_button");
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
        // A file that the steps before the failure made and that stays afterwards; null means the
        // failure came before any copy.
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
    // Each sample starts from a fresh scene copied into the fixture's system, and is arranged only
    // after reaching the summary, so the fault hits the installation and not the earlier pages.
    for (const sample& s : samples) {
        fake_install_system fresh;
        lay_out_distribution(fresh);
        system = fresh;
        kit.boxes.clear();
        to_summary();
        s.arrange(system);
        click("next_button");
        ASSERT_EQ(kit.boxes.size(), 1u) << s.what;
        EXPECT_EQ(kit.boxes[0].text, s.message) << s.what;
        EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::exclamation) << s.what;
        EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1") << s.what;
        // Page 3 is the summary, where installation can be started again.
        EXPECT_EQ(wizard->page, 3u) << s.what;
        EXPECT_TRUE(shown("summary_page")) << s.what;
        EXPECT_FALSE(shown("progress_page")) << s.what;
        EXPECT_TRUE(shown("next_button")) << s.what;
        EXPECT_TRUE(shown("back_button")) << s.what;
        EXPECT_EQ(text("next_button"), "Start installation") << s.what;
        // E.g. help.html follows license.txt in the copy order, so license.txt is there;
        // kbrv20.exe after a link failure shows copying finished before the shortcuts.
        if (s.made)
            EXPECT_TRUE(system.has_file(s.made)) << s.what;
        else
            EXPECT_TRUE(system.copied.empty()) << s.what;
    }
}

TEST_F(SetupTest, a_failed_installation_can_be_started_again) {
    to_summary();
    system.uncopyable.insert(system.key("D:\\dist\\help.html"));
    click("next_button");
    ASSERT_EQ(last_box(), copy_failed);
    system.uncopyable.clear();
    // The second run copies over the files the first left in place and completes.
    click("next_button");
    EXPECT_TRUE(wizard->installed);
    EXPECT_TRUE(shown("complete_label"));
}

}  // namespace
}  // namespace brevano::test
