/*
 * Tests where the special folders lie under a scratch home: the programs and program files folders
 * are under the user's data folder, and the desktop is named by user-dirs.dirs, else by
 * XDG_DESKTOP_DIR, else it is the home's Desktop.
 */
#include "platform/special_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform_shell/posix/user_home.h"

namespace brevano {
namespace {

class special_folders : public ::testing::Test {
protected:
    testing_platform::user_home home;
    // The variable is empty for each test, which counts as unset, so the desktop comes from the
    // file or the default unless a test sets it.
    testing_files::scoped_environment no_desktop_variable{"XDG_DESKTOP_DIR", ""};
};

TEST_F(special_folders, come_from_the_user_folders) {
    // Stale text shows that each call overwrites the value.
    kkval folder("stale");
    ASSERT_TRUE(programs_folder(folder));
    EXPECT_EQ(folder.text(), home.path(".local/share/applications"));
    ASSERT_TRUE(program_files_folder(folder));
    EXPECT_EQ(folder.text(), home.path(".local/share"));
    ASSERT_TRUE(desktop_folder(folder));  // no user-dirs.dirs: the usual name
    EXPECT_EQ(folder.text(), home.path("Desktop"));
}

TEST_F(special_folders, the_desktop_is_read_from_user_dirs_as_data) {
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
        {"XDG_DESKTOP_DIRX=\"/elsewhere\"\n", home.path("Desktop")},
    };
    // The last line naming XDG_DESKTOP_DIR wins, $HOME expands to the scratch home, an escaped
    // quote is undone and a trailing slash is dropped; a relative value or a longer key name falls
    // back to Desktop.
    for (const sample& s : samples) {
        home.folder().write("home/.config/user-dirs.dirs", s.file);
        kkval folder;
        ASSERT_TRUE(desktop_folder(folder)) << s.file;
        EXPECT_EQ(folder.text(), s.desktop) << s.file;
    }
}

TEST_F(special_folders, the_environment_names_the_desktop_when_the_file_does_not) {
    testing_files::scoped_environment desktop("XDG_DESKTOP_DIR", "/srv/desktop");
    kkval folder;
    ASSERT_TRUE(desktop_folder(folder));
    EXPECT_STREQ(folder.text(), "/srv/desktop");
}

}  // namespace
}  // namespace brevano
