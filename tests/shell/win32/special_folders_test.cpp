/*
 * Checks that each special-folder lookup answers a folder that exists. It also checks that
 * programs_folder falls back to the user's Programs entry when the machine's Common Programs entry
 * is empty, by emptying that entry for a moment.
 */
#include "shell/special_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/registry.h"

namespace brevano {
namespace {

const char shell_folders[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

TEST(SpecialFolders, AreFoundAndExist) {
    // Each lookup starts from a stale value, so a lookup that leaves the value untouched fails the
    // length or folder check.
    bool (*const operations[])(kkval&) = {programs_folder, desktop_folder, program_files_folder};
    for (auto operation : operations) {
        kkval folder("stale");
        ASSERT_TRUE(operation(folder));
        EXPECT_GT(folder.length(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(folder.text())) << folder.text();
    }
}

TEST(SpecialFolders, TheUsersProgramsFolderServesWhenTheMachineHasNone) {
    kkhash machine;
    machine.set("Common Programs", "");
    // The machine's entry is saved here so that it can be written back at the end.
    ASSERT_TRUE(reg_read_values(registry_root::local_machine, shell_folders, machine));
    kkhash user;
    user.set("Programs", "");
    ASSERT_TRUE(reg_read_values(registry_root::current_user, shell_folders, user));
    kkval users_programs;
    user.get("Programs", users_programs);
    ASSERT_GT(users_programs.length(), 0);

    kkhash emptied;
    emptied.set("Common Programs", "");
    // Only Common Programs is written, so every other value under the key stays as it was.
    ASSERT_TRUE(reg_write_values(registry_root::local_machine, shell_folders, emptied));
    kkval folder;
    EXPECT_TRUE(programs_folder(folder));
    EXPECT_STREQ(folder.text(), users_programs.text());
    // The checks above are EXPECT, not ASSERT, so this restore runs even when they fail.
    reg_write_values(registry_root::local_machine, shell_folders, machine);
}

}  // namespace
}  // namespace brevano
