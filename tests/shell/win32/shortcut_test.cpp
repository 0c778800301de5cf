/*
 * Saves a shell link through create_shortcut, reads it back through read_shortcut and checks each
 * field, then checks that saving into a missing folder and reading a missing file both fail. Paths
 * are lower-cased before they are compared, since the reader may give back the drive and folders
 * in other letter cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/shell.h"

namespace brevano {
namespace {

TEST(ShortcutFile, AShellLinkReadsBackAsItWasSaved) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brevano shortcut test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Brevano.lnk").string();
    // A file from an earlier run would let the exists check pass without a new save.
    std::filesystem::remove(path);
    ASSERT_TRUE(create_shortcut(path.c_str(), "C:\\windows\\notepad.exe", "readme.txt \"two words\"",
                                "C:\\windows\\notepad.exe", 1, 7, "C:\\windows"));
    ASSERT_TRUE(std::filesystem::exists(path));
    shortcut back;
    ASSERT_TRUE(read_shortcut(path.c_str(), back));
    kkval target = back.target;
    target.to_lower();
    EXPECT_STREQ(target.text(), "c:\\windows\\notepad.exe");
    EXPECT_STREQ(back.arguments.text(), "readme.txt \"two words\"");
    kkval icon = back.icon_file;
    icon.to_lower();
    EXPECT_STREQ(icon.text(), "c:\\windows\\notepad.exe");
    EXPECT_EQ(back.icon_index, 1);
    // The show command is checked in the saved header (offset 60 of the
    // shell link format), since Wine's reader answers 1 for every file.
    std::ifstream saved(path, std::ios::binary);
    unsigned char header[64] = {};
    saved.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(saved);
    // The four bytes are one little-endian 32-bit number, which must be the 7 passed to
    // create_shortcut.
    EXPECT_EQ(header[60] | header[61] << 8 | header[62] << 16 | header[63] << 24, 7);
    saved.close();
    kkval working = back.working_folder;
    working.to_lower();
    EXPECT_STREQ(working.text(), "c:\\windows");

    // The folder is never made, so the save must fail and not create it.
    EXPECT_FALSE(create_shortcut((folder / "no such folder" / "x.lnk").string().c_str(), "C:\\windows\\notepad.exe",
                                 "", "", 0, 1, ""));
    EXPECT_FALSE(read_shortcut((folder / "missing.lnk").string().c_str(), back));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brevano
