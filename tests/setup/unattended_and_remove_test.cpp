// setup /S, remove.exe with and without /S, over the fake system: what the
// removal takes away, what it leaves, and its status.

#include <gtest/gtest.h>

#include "setup/install_texts.h"
#include "setup/setup_programs.h"
#include "setup/uninstall.h"
#include "tests/setup/setup_fixture.h"

namespace brevano::test {
namespace {

using namespace setup_text;

const std::string dest = "C:\\Program Files\\KOVA\\BRV2\\";
const std::string remover = dest + "remove.exe";
const std::string group = "C:\\ProgramData\\Start Menu\\Programs\\KOVA Brevano";

// Each test gets a fresh fake_install_system laid out by SetUp, and its setup and remove calls
// share that one system, so what setup records is what remove reads.
struct unattended : ::testing::Test {
    void SetUp() override { lay_out_distribution(system); }
    int setup(std::vector<std::string> args) { return run_setup_program(nullptr, system, args, source); }
    // Null by default for /S runs; a headless toolkit is passed when the remover must ask and
    // report through message boxes.
    int remove(std::vector<std::string> args, forms::toolkit* kit = nullptr) {
        return run_remove_program(kit, system, args, remover);
    }
    fake_install_system system;
};

TEST_F(unattended, setup_installs_with_the_defaults_or_into_the_folder_given) {
    EXPECT_EQ(setup({"/S"}), setup_done);
    EXPECT_TRUE(system.has_file(dest + "kbrv20.exe"));
    EXPECT_FALSE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));
    // a second time into the folder recorded
    system.copied.clear();
    EXPECT_EQ(setup({"/S"}), setup_done);
    // This run has no /D, so it goes into the folder the first run recorded, and the first copied
    // path starts with dest.
    EXPECT_EQ(system.copied.front().substr(0, dest.size()), dest);

    // The folder has a blank, so it reaches setup as two arguments; the expected result is both
    // words joined by a blank, with a trailing backslash added in the record.
    EXPECT_EQ(setup({"/S", "/D=E:\\My", "Apps\\Brevano"}), setup_done);
    EXPECT_TRUE(system.has_file("E:\\My Apps\\Brevano\\kbrv20.exe"));
    EXPECT_EQ(system.value(product_key, "inst_dir"), "E:\\My Apps\\Brevano\\");
}

TEST_F(unattended, setup_fails_with_a_status) {
    // /D without /S is a usage error, as is an unknown switch.
    EXPECT_EQ(setup({"/D=E:\\x"}), setup_usage);
    EXPECT_EQ(setup({"/S", "/X"}), setup_usage);
    EXPECT_EQ(setup({}), setup_usage);  // no desktop for the wizard
    system.free_bytes = 10;
    EXPECT_EQ(setup({"/S"}), setup_failed);
    // 1 << 20 is 1,048,576 bytes, so the next failure comes from the running program, not from
    // space.
    system.free_bytes = 1u << 20;
    system.running = true;
    EXPECT_EQ(setup({"/S"}), setup_failed);
    system.running = false;
    system.files.erase(system.key("D:\\dist\\remove.exe"));
    EXPECT_EQ(setup({"/S"}), setup_failed);
    // copied is never cleared in this test, so its being empty shows that none of the three failed
    // runs copied a file before failing.
    EXPECT_TRUE(system.copied.empty());
}

TEST_F(unattended, remove_takes_away_what_setup_made_and_keeps_what_the_user_added) {
    // A folder that was there before setup is not one the removal made, so it must survive.
    system.add_folder("C:\\Program Files\\KOVA\\Other");  // there before: stays
    ASSERT_EQ(setup({"/S", "/D=C:\\Program Files\\KOVA\\BRV2"}), setup_done);
    system.write_values(uninstall_key, {});
    // A sibling key under the same parent; it must survive, and it keeps the parent key alive.
    system.ensure_key("Software\\KOVA\\Other");
    system.add_file(dest + "kkdata\\mine.txt", "the user's own template");
    system.add_file(dest + "listing.html", "a listing the user made here");

    EXPECT_EQ(remove({"/S"}), setup_done);
    // Only the kkdata folder, listed with a trailing backslash, and the two user files are left:
    // kkdata stays because it holds mine.txt, and dest stays because it is not empty.
    EXPECT_EQ(system.below(dest), (std::vector<std::string>{system.key(dest + "kkdata") + "\\",
                                                           system.key(dest + "kkdata\\mine.txt"),
                                                           system.key(dest + "listing.html")}));
    EXPECT_FALSE(system.has_folder(group));
    EXPECT_TRUE(system.has_folder("C:\\ProgramData\\Start Menu\\Programs"));
    EXPECT_TRUE(system.has_folder("C:\\Program Files\\KOVA\\Other"));
    EXPECT_TRUE(system.at_restart.empty());  // the fake lets a running program go
    EXPECT_FALSE(system.has_key(product_key));
    EXPECT_TRUE(system.has_key("Software\\KOVA\\Other"));
    EXPECT_FALSE(system.has_key(uninstall_key));
    EXPECT_EQ(remove({"/S"}), setup_failed);  // nothing left to remove
}

TEST_F(unattended, remove_takes_every_folder_it_made_when_nothing_else_is_there) {
    ASSERT_EQ(setup({"/S"}), setup_done);
    ASSERT_EQ(setup({"/S", "/D=E:\\Tools\\BRV2"}), setup_done);  // the record of the later one counts
    system.add_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk", "a shortcut setup did not make");
    EXPECT_EQ(remove({"/S"}), setup_done);
    // E:\Tools was made by setup and is empty after removal, so it goes; the drive root E: stays.
    EXPECT_FALSE(system.has_folder("E:\\Tools"));
    EXPECT_TRUE(system.has_folder("E:"));
    // /S makes no desktop shortcut, so this file is not in the record and is kept.
    EXPECT_TRUE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));
    // With no sibling key, the product's parent key is empty and is deleted too.
    EXPECT_FALSE(system.has_key("Software\\KOVA"));
}

TEST_F(unattended, a_second_installation_into_the_same_folder_keeps_the_first_ones_record) {
    ASSERT_EQ(setup({"/S", "/D=E:\\Tools\\BRV2"}), setup_done);
    // new.txt comes only with the second installation, and download.txt, erased next, only with
    // the first.
    system.add_file("D:\\dist\\kkdata\\new.txt", "a table the second version brings");
    system.files.erase(system.key("D:\\dist\\kkdata\\download.txt"));
    ASSERT_EQ(setup({"/S"}), setup_done);
    EXPECT_EQ(remove({"/S"}), setup_done);
    EXPECT_FALSE(system.has_folder("E:\\Tools"));  // made by the first
    // Nothing is left under E:, so both the file only the first installation brought and the one
    // only the second brought were removed.
    EXPECT_TRUE(system.below("E:").empty());
}

TEST_F(unattended, the_running_uninstaller_and_its_folder_go_at_the_next_start) {
    ASSERT_EQ(setup({"/S"}), setup_done);
    system.undeletable.insert(system.key(remover));
    EXPECT_EQ(remove({"/S"}), setup_done);
    // The file comes first and then its folder, which is empty only once the file is gone; the
    // folder is named without its trailing backslash.
    EXPECT_EQ(system.at_restart, (std::vector<std::string>{remover, dest.substr(0, dest.size() - 1)}));
    EXPECT_EQ(system.below(dest), (std::vector<std::string>{system.key(remover)}));
    // The record is deleted even though two entries wait for the restart.
    EXPECT_FALSE(system.has_key(product_key));
}

TEST_F(unattended, a_file_that_cannot_be_deleted_fails_and_keeps_the_record) {
    ASSERT_EQ(setup({"/S"}), setup_done);
    system.undeletable.insert(system.key(dest + "kk_zlib.dll"));
    EXPECT_EQ(remove({"/S"}), setup_failed);
    EXPECT_TRUE(system.has_file(dest + "kk_zlib.dll"));
    EXPECT_FALSE(system.has_file(dest + "kbrv20.exe"));
    EXPECT_EQ(system.value(product_key, "inst_dir"), dest);
    // once it can go, removing again finishes the work
    system.undeletable.clear();
    EXPECT_EQ(remove({"/S"}), setup_done);
    EXPECT_FALSE(system.has_folder(dest));
}

TEST_F(unattended, a_record_naming_files_outside_the_installation_is_not_followed) {
    ASSERT_EQ(setup({"/S"}), setup_done);
    system.add_file("C:\\Windows\\win.ini", "keep");
    system.add_file("C:\\Users\\Public\\Desktop\\notes.txt", "keep");
    // installed_files is a list split at "|"; the entry that climbs out with ".." and the absolute
    // one are not removed, while the relative kbrv20.exe is. desktop_icon names a file setup never
    // made, and that file is kept.
    system.write_values(product_key, {{installed_files, "..\\..\\..\\Windows\\win.ini|C:\\Windows\\win.ini|kbrv20.exe"},
                                      {desktop_icon, "C:\\Users\\Public\\Desktop\\notes.txt"}});
    EXPECT_EQ(remove({"/S"}), setup_done);
    EXPECT_TRUE(system.has_file("C:\\Windows\\win.ini"));
    EXPECT_TRUE(system.has_file("C:\\Users\\Public\\Desktop\\notes.txt"));
    EXPECT_FALSE(system.has_file(dest + "kbrv20.exe"));
}

TEST_F(unattended, remove_asks_first_and_tells_the_result) {
    ASSERT_EQ(setup({"/S"}), setup_done);
    forms::headless_toolkit kit;
    // The cancel answers the question box; the run still answers setup_done and removes nothing.
    kit.answer_box(forms::modal_result::cancel);
    EXPECT_EQ(remove({}, &kit), setup_done);
    ASSERT_EQ(kit.boxes.size(), 1u);
    EXPECT_EQ(kit.boxes[0].text, "Do you want to remove Brevano 2.1 and all of its components?");
    EXPECT_TRUE(system.has_file(dest + "kbrv20.exe"));

    EXPECT_EQ(remove({}, &kit), setup_done);
    // The second run adds its own question and then the result box, three boxes in all.
    ASSERT_EQ(kit.boxes.size(), 3u);
    EXPECT_EQ(kit.boxes[2].text, "Brevano 2.1 was removed from your computer.");
    EXPECT_FALSE(system.has_file(dest + "kbrv20.exe"));
    // With the record gone the remover reports that nothing is installed and answers setup_failed.
    EXPECT_EQ(remove({}, &kit), setup_failed);
    EXPECT_EQ(kit.boxes.back().text, "Brevano 2.1 is not installed on this computer.");
    EXPECT_EQ(remove({"/X"}, &kit), setup_usage);
}

}  // namespace
}  // namespace brevano::test
