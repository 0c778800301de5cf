// The program under the name setup.exe, and the uninstaller, on this
// system's own files, registry file and desktop entries: an unattended
// installation and its removal in a home folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

// Installs the distribution unattended and removes it again, with HOME and the XDG folders pointed
// into a temporary folder so that no real user files are touched. The main program is copied as
// setup.exe beside the unpacked files and run with /S and a /D= destination. The test then checks
// the installed tree, the desktop entries and the registry file. The uninstaller must then remove
// all of it except a file the user added, and a second run must find nothing to remove. A second
// test feeds the uninstaller a registry file with one extremely deep key and expects it to refuse
// the file and leave it unchanged.
const fs::path dist(BREVANO_DIST_DIR);

// Every file and folder below root, relative to it, sorted.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    // A missing root gives an empty list, so a folder that was removed entirely compares equal to
    // an empty vector.
    if (!fs::exists(root)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    // Folders carry a trailing "/" and the list is sorted, so results can be compared with literal
    // vectors whatever order the directory walk takes.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(setup_program, installs_unattended_and_removes_what_it_made) {
    temp_folder tmp;
    // the distribution as unpacked from its archive
    const fs::path source = tmp.path() / "unpacked";
    fs::create_directories(source);
    fs::copy_file(dist / "kbrv20", source / "setup.exe");
    fs::copy_file(dist / "remove", source / "remove.exe");
    for (const char* name : {"readme.txt", "license.txt", "help.html", "htmlist.gif", "filter.txt"})
        fs::copy_file(dist / name, source / name);
    // The two DLLs are not copied from the distribution: each is written with its own name as its
    // contents.
    for (const char* name : {"kk_qv_regex.dll", "kk_zlib.dll"}) tmp.write(std::string("unpacked/") + name, name);
    for (const char* folder : {"kkdata", "images", "help"}) fs::copy(dist / folder, source / folder);
    // This nested folder must not appear in the installation, which shows that subfolders of
    // kkdata are skipped.
    tmp.write("unpacked/kkdata/old/former.txt", "a subfolder is not installed");

    const fs::path home = tmp.path() / "home";
    fs::create_directories(home / ".local/share/applications");
    // Desktop entries and the registry file are written under these paths, which is where the
    // checks below read them.
    const std::vector<std::string> environment = {"HOME=" + home.string(),
                                                  "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                                  "XDG_DATA_HOME=" + (home / ".local/share").string()};
    const fs::path dest = tmp.path() / "Program Files" / "KOVA" / "BRV2";
    program_result r = run_program((source / "setup.exe").string(), {"/S", "/D=" + dest.string()},
                                   source.string(), environment);
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> installed = tree(dest);
    for (const char* name : {"kbrv20.exe", "remove.exe", "kk_zlib.dll", "license.txt", "htmlist.gif",
                             "kkdata/styles.txt", "images/", "help/install.html"})
        EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end()) << name;
    EXPECT_EQ(std::find(installed.begin(), installed.end(), "setup.exe"), installed.end());
    EXPECT_EQ(std::find(installed.begin(), installed.end(), "kkdata/old/"), installed.end());
    // The installed kbrv20.exe must be byte for byte the setup.exe it was installed from.
    EXPECT_EQ(tmp.read("Program Files/KOVA/BRV2/kbrv20.exe"), tmp.read("unpacked/setup.exe"));
    const fs::path group = home / ".local/share/applications/KOVA Brevano";
    EXPECT_EQ(tree(group), (std::vector<std::string>{"Help.lnk", "KOVA Brevano.lnk", "Uninstall.lnk"}));
    const std::string registry = tmp.read("home/.config/brevano/registry.txt");
    EXPECT_NE(registry.find("HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2"), std::string::npos);
    EXPECT_NE(registry.find("UninstallString"), std::string::npos);

    // the user's own files stay, and so does the folder that holds them
    tmp.write("Program Files/KOVA/BRV2/kkdata/mine.txt", "my own template");
    r = run_program((dest / "remove.exe").string(), {"/S"}, tmp.path().string(), environment);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree(tmp.path() / "Program Files"),
              (std::vector<std::string>{"KOVA/", "KOVA/BRV2/", "KOVA/BRV2/kkdata/", "KOVA/BRV2/kkdata/mine.txt"}));
    EXPECT_FALSE(fs::exists(group));
    EXPECT_EQ(tmp.read("home/.config/brevano/registry.txt").find("KOVA"), std::string::npos);

    // nothing left to remove
    r = run_program((source / "remove.exe").string(), {"/S"}, tmp.path().string(), environment);
    EXPECT_EQ(r.status, 1);
}

TEST(setup_program, the_uninstaller_refuses_a_damaged_registry_file_and_keeps_it) {
    temp_folder tmp;
    const fs::path home = tmp.path() / "home";
    // one key 200,000 levels deep
    std::string registry = "<key>HKEY_LOCAL_MACHINE";
    // 200,000 "\a" segments make one key path of about 400,000 bytes inside a single CRLF-ended
    // key line.
    for (int level = 0; level < 200000; ++level) registry += "\\a";
    registry += "</key>\r\n";
    tmp.write("home/.config/brevano/registry.txt", registry);
    const program_result r =
        run_program((dist / "remove").string(), {"/S"}, tmp.path().string(),
                    {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is not installed on this computer."), std::string::npos) << r.err;
    // The uninstaller must leave the registry file exactly as it was written, byte for byte.
    EXPECT_EQ(tmp.read("home/.config/brevano/registry.txt"), registry);
}

}  // namespace
}  // namespace brevano::test
