/*
 * Tests create_shortcut and read_shortcut on desktop entry files. A program target is written as
 * an Application whose Exec line is quoted and escaped, and its fields read back unchanged. A
 * document target is written as a Link with a file URL. A missing folder, an empty target, a
 * missing file and a file without a [Desktop Entry] group all answer false. Each test gets a fresh
 * home folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/shell.h"
#include "tests/shell/posix/user_home.h"

namespace brevano {
namespace {

class ShortcutFile : public ::testing::Test {
protected:
    test::user_home home;
};

TEST_F(ShortcutFile, AProgramShortcutReadsBackAsItWasSaved) {
    home.folder().folder("home/my apps");
    // The blank and the "%" make the path need quoting in Exec and "%" need escaping.
    home.folder().write("home/my apps/run 50%", "#!/bin/sh\n");
    // The program is made executable; the document in a later test is not, and is saved as a Link.
    std::filesystem::permissions(home.path("my apps/run 50%"), std::filesystem::perms(0755));
    const std::string program = home.path("my apps/run 50%");
    struct sample {
        const char* arguments;
        const char* read_back;  // the same words, quoted only where they hold blanks
    } samples[] = {
        {"", ""},
        {"readme.txt", "readme.txt"},
        {"a;touch x $(x) `y` 100% c:\\d\\e \"two words\"", "a;touch x $(x) `y` 100% c:\\d\\e \"two words\""},
    };
    for (const sample& s : samples) {
        const std::string path = home.path("Brevano.desktop");
        // Icon index 2, show command 7 and the working folder must all survive the round trip.
        ASSERT_TRUE(create_shortcut(path.c_str(), program.c_str(), s.arguments, "/opt/kova/brv.ico", 2, 7,
                                    "/opt/kova"))
            << s.arguments;
        shortcut back;
        ASSERT_TRUE(read_shortcut(path.c_str(), back));
        EXPECT_EQ(back.target.text(), program);
        EXPECT_STREQ(back.arguments.text(), s.read_back);
        EXPECT_STREQ(back.icon_file.text(), "/opt/kova/brv.ico");
        EXPECT_EQ(back.icon_index, 2);
        EXPECT_EQ(back.show_command, 7);
        EXPECT_STREQ(back.working_folder.text(), "/opt/kova");
    }
}

TEST_F(ShortcutFile, TheCommandLineIsQuotedAsDesktopEntriesRequire) {
    const std::string path = home.path("Brevano.desktop");
    ASSERT_TRUE(create_shortcut(path.c_str(), "/opt/my app/run", "$(x) 5% plain", "", 0, 5, ""));
    const std::string text = home.folder().read("home/Brevano.desktop");
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Brevano\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    // "$" is escaped inside the quotes, and that backslash once more as a value
    EXPECT_NE(text.find("\nExec=\"/opt/my app/run\" \"\\\\$(x)\" 5%% plain\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Path="), std::string::npos);
    EXPECT_EQ(text.find("Icon="), std::string::npos);
    EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);  // desktops start only executable entries
}

TEST_F(ShortcutFile, ADocumentShortcutIsALinkTheDesktopOpens) {
    home.folder().write("home/help & more.html", "<p>help</p>");
    const std::string document = home.path("help & more.html");
    const std::string path = home.path("Help.desktop");
    ASSERT_TRUE(create_shortcut(path.c_str(), document.c_str(), "", "", 0, 1, ""));
    const std::string text = home.folder().read("home/Help.desktop");
    EXPECT_NE(text.find("\nType=Link\nURL=file://"), std::string::npos) << text;
    // In the URL a blank becomes %20 and "&" becomes %26.
    EXPECT_NE(text.find("help%20%26%20more.html\n"), std::string::npos) << text;
    shortcut back;
    ASSERT_TRUE(read_shortcut(path.c_str(), back));
    EXPECT_EQ(back.target.text(), document);
}

TEST_F(ShortcutFile, FailuresAnswerFalse) {
    EXPECT_FALSE(create_shortcut(home.path("no such folder/x.desktop").c_str(), "/bin/true", "", "", 0, 1, ""));
    // An empty target fails even though the folder exists.
    EXPECT_FALSE(create_shortcut(home.path("x.desktop").c_str(), "", "", "", 0, 1, ""));
    shortcut back;
    EXPECT_FALSE(read_shortcut(home.path("missing.desktop").c_str(), back));
    home.folder().write("home/other.desktop", "[Other Group]\nExec=/bin/true\n");
    // A file without a [Desktop Entry] group is not read as a shortcut.
    EXPECT_FALSE(read_shortcut(home.path("other.desktop").c_str(), back));
}

}  // namespace
}  // namespace brevano
