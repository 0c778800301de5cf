// The installation steps on their own: what they make, in which order, and
// the progress they report.

#include "setup/install_actions.h"

#include <gtest/gtest.h>

#include "core/kkval.h"
#include "files/number_format.h"
#include "setup/install_texts.h"
#include "tests/setup/setup_fixture.h"

namespace brevano::test {
namespace {

using namespace setup_text;

// Before each test: the distribution on D:\dist, the description built from it, and its
// measurement, whose failure stops the test.
struct installed : ::testing::Test {
    void SetUp() override {
        lay_out_distribution(system);
        dist = distribution_in(source);
        ASSERT_TRUE(measure_distribution(system, dist));
    }
    // Collects every percent reported during the installation in the order reported; dest is
    // passed as the fixture's member, which the tests below read back normalised.
    install_outcome install(bool desktop = false) {
        install_watch watch;
        watch.progress = [this](int p) { progress.push_back(p); };
        return install_distribution(system, dist, dest, desktop, watch);
    }

    fake_install_system system;
    distribution dist;
    // Written with forward slashes and a trailing one; files_registry_and_shortcuts_are_made
    // expects the installation to turn it into "C:\Program Files\KOVA\BRV2\".
    std::string dest = "C:/Program Files/KOVA/BRV2/";
    std::vector<int> progress;
};

TEST_F(installed, the_distribution_is_measured_with_its_folders_but_not_their_subfolders) {
    // 300 + 3 × 100 + 5 × 50 + 40 + 30 + 20 + 60 = 1000; kkdata\old\former.txt is not counted.
    EXPECT_EQ(dist.total_bytes, 1000);
    // one kilobyte over the whole ones, a whole number in the user's digit groups
    number_format whole;
    number_format_setup(whole);
    // Pairs of bytes and expected kilobytes, one more than the whole kilobytes: 2048 gives 2 + 1 =
    // 3, 2047 gives 1 + 1 = 2, 1000 gives 0 + 1 = 1, and 19.5 MiB, 19968 KiB, gives 19969.
    for (auto sample : {std::make_pair(2048.0, 3), std::make_pair(1000.0, 1), std::make_pair(2047.0, 2),
                        std::make_pair(19.5 * 1024 * 1024, 19969)}) {
        kkval number("");
        format_count_with(number, sample.second, whole);
        EXPECT_EQ(space_requirement(sample.first),
                  std::string("The program requires ") + number.text() + " Kb of the disk space.");
    }
    EXPECT_EQ(space_requirement(1000.0), "The program requires 1 Kb of the disk space.");
}

TEST_F(installed, files_registry_and_shortcuts_are_made) {
    ASSERT_TRUE(install(true).done);
    const std::string d = "C:\\Program Files\\KOVA\\BRV2\\";
    EXPECT_EQ(dest, d);
    // Every distribution file, those in kkdata, images and help included, arrives with its source
    // content.
    for (const char* name : {"kk_qv_regex.dll", "kk_zlib.dll", "remove.exe", "readme.txt", "license.txt",
                             "help.html", "htmlist.gif", "filter.txt", "kkdata\\styles.txt",
                             "kkdata\\download.txt", "images\\folder.svg", "help\\install.html"})
        EXPECT_EQ(system.content(d + name), system.content(std::string(source) + "\\" + name)) << name;
    // setup.exe is installed under the name kbrv20.exe, and not under its own name.
    EXPECT_EQ(system.content(d + "kbrv20.exe"), system.content("D:\\dist\\setup.exe"));
    EXPECT_FALSE(system.has_file(d + "setup.exe"));
    EXPECT_FALSE(system.has_folder(d + "kkdata\\old"));

    const std::string group = "C:\\ProgramData\\Start Menu\\Programs\\KOVA Brevano";
    EXPECT_EQ(system.value(product_key, "inst_dir"), d);
    EXPECT_EQ(system.value(product_key, "icon_dir"), group);
    EXPECT_EQ(system.value(product_key, "desktop_icon"), "C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk");
    EXPECT_EQ(system.value(uninstall_key, "DisplayName"), "Brevano 2.1");
    EXPECT_EQ(system.value(uninstall_key, "UninstallString"), d + "remove.exe");
    // Only folders the installation made, each with a trailing backslash, parent first, joined by
    // "|"; C:\Program Files existed before and is not listed.
    EXPECT_EQ(system.value(product_key, "created_folders"),
              "C:\\Program Files\\KOVA\\|C:\\Program Files\\KOVA\\BRV2\\");

    struct link {
        std::string path, target, icon, folder;
    } links[] = {
        {group + "\\KOVA Brevano.lnk", d + "kbrv20.exe", d + "kbrv20.exe", d},
        {"C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk", d + "kbrv20.exe", d + "kbrv20.exe", d},
        {group + "\\Help.lnk", d + "help.html", "", ""},
        {group + "\\Uninstall.lnk", d + "remove.exe", d + "remove.exe", ""},
    };
    // Help.lnk has no icon or working folder and Uninstall.lnk no working folder; show_command 5
    // is the Windows SW_SHOW value.
    for (const link& l : links) {
        auto found = system.shortcuts.find(system.key(l.path));
        ASSERT_NE(found, system.shortcuts.end()) << l.path;
        EXPECT_EQ(found->second.target.text(), l.target);
        EXPECT_EQ(found->second.icon_file.text(), l.icon);
        EXPECT_EQ(found->second.icon_index, 0);
        EXPECT_EQ(found->second.arguments.text(), std::string());
        EXPECT_EQ(found->second.working_folder.text(), l.folder);
        EXPECT_EQ(found->second.show_command, 5);
    }
}

TEST_F(installed, progress_follows_the_steps_and_the_shares_of_the_bytes) {
    ASSERT_TRUE(install().done);
    // 2, 4, 5; then each copy's truncated share of 74 in the list's order
    // (kk_qv_regex.dll 100 bytes: 7, ..., setup.exe as kbrv20.exe 300: 22,
    // the folders' files); the shortcuts 3, 5, 7, 8 above that; 100.
    const std::vector<int> expected = {2,  4,  5,  12, 19, 26, 29, 32, 35, 38, 41,
                                       63, 65, 67, 68, 72, 75, 77, 79, 80, 100};
    EXPECT_EQ(progress, expected);
}

TEST_F(installed, the_desktop_option_off_makes_no_desktop_shortcut) {
    ASSERT_TRUE(install(false).done);
    EXPECT_FALSE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));
    // Without the option, the desktop_icon value is not written at all.
    EXPECT_EQ(system.value(product_key, "desktop_icon"), "<none>");
}

TEST_F(installed, free_space_equal_to_the_distribution_is_enough) {
    // Exactly the distribution's 1000 bytes; 999 fails with disk_full in the wizard tests.
    system.free_bytes = 1000;
    EXPECT_TRUE(install().done);
}

TEST_F(installed, a_drive_root_or_a_folder_that_exists_is_a_destination) {
    // A bare drive becomes "E:\" and the files go into the root itself.
    dest = "E:";
    ASSERT_TRUE(install().done);
    EXPECT_EQ(dest, "E:\\");
    EXPECT_TRUE(system.has_file("E:\\kbrv20.exe"));
    system.copied.clear();
    dest = "E:\\";
    // Installing again into the existing root still copies, since existing targets are
    // overwritten.
    EXPECT_TRUE(install().done);
    EXPECT_FALSE(system.copied.empty());
}

}  // namespace
}  // namespace brevano::test
