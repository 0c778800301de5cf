/*
 * Tests that the special folders come from the home folder. Programs are .local/share/applications
 * and program files are .local/share. The desktop comes from user-dirs.dirs, then from
 * XDG_DESKTOP_DIR, then falls back to Desktop in the home folder.
 */
#include "shell/special_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/posix/user_home.h"

namespace brevano {
namespace {

class SpecialFolders : public ::testing::Test {
protected:
    test::user_home home;
    // Set empty for every test, so only the file or the fallback names the desktop.
    test::scoped_environment no_desktop_variable{"XDG_DESKTOP_DIR", ""};
};

TEST_F(SpecialFolders, ComeFromTheUserFolders) {
    kkval folder("stale");
    ASSERT_TRUE(programs_folder(folder));
    EXPECT_EQ(folder.text(), home.path(".local/share/applications"));
    ASSERT_TRUE(program_files_folder(folder));
    EXPECT_EQ(folder.text(), home.path(".local/share"));
    ASSERT_TRUE(desktop_folder(folder));  // no user-dirs.dirs: the usual name
    EXPECT_EQ(folder.text(), home.path("Desktop"));
}

TEST_F(SpecialFolders, TheDesktopIsReadFromUserDirsAsData) {
    home.folder().folder("home/.config");
    struct sample {
        const char* file;
        std::string desktop;
    } samples[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home.path("Schreibtisch")},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n  XDG_DESKTOP_DIR=\"/srv/desk top/\"\n", "/srv/desk top"},
        {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\\\"q\"\n", home.path("b\"q")},
        // never run: a command in the value stays text, a relative value is refused
        {"XDG_DESKTOP_DIR=\"$HOME/$(touch x)\"\n", home.path("$(touch x)")},
        {"XDG_DESKTOP_DIR=\"desk\"\n", home.path("Desktop")},
        {"XDG_DESKTOP_DIR=\"$HOMEX/desk\"\n", home.path("Desktop")},
        {"XDG_DESKTOP_DIRX=\"/elsewhere\"\n", home.path("Desktop")},
    };
    for (const sample& s : samples) {
        home.folder().write("home/.config/user-dirs.dirs", s.file);
        kkval folder;
        ASSERT_TRUE(desktop_folder(folder)) << s.file;
        EXPECT_EQ(folder.text(), s.desktop) << s.file;
    }
}

TEST_F(SpecialFolders, TheEnvironmentNamesTheDesktopWhenTheFileDoesNot) {
    // No user-dirs.dirs is written in this test, so the variable names the desktop.
    test::scoped_environment desktop("XDG_DESKTOP_DIR", "/srv/desktop");
    kkval folder;
    ASSERT_TRUE(desktop_folder(folder));
    EXPECT_STREQ(folder.text(), "/srv/desktop");
}

}  // namespace
}  // namespace brevano
