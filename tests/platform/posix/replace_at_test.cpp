// Replacing a file by renaming over it. On POSIX systems the two names trade
// their files in one step and the old file is then deleted; this checks the
// cases where that differs from a plain rename.

#include "platform/folder_access.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

class ReplaceAt : public ::testing::Test {
protected:
    void SetUp() override { folder = os::open_folder(top.system_path()); }
    void TearDown() override { os::close_folder(folder); }

    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(test::fs::directory_iterator(top.path()), test::fs::directory_iterator()));
    }

    test::temp_folder top;
    os::folder_handle folder = os::invalid_folder;
};

TEST_F(ReplaceAt, ReplacesAFileWholeAndLeavesNothingElse) {
    test::write_text(top.path() / "new", "new text");
    test::write_text(top.path() / "page", "old text");
    EXPECT_TRUE(os::rename_at(folder, "new", "page", true));
    EXPECT_EQ(test::read_text(top.path() / "page"), "new text");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceAt, RenamesWhenNothingHasTheName) {
    test::write_text(top.path() / "new", "new text");
    EXPECT_TRUE(os::rename_at(folder, "new", "page", true));
    EXPECT_EQ(test::read_text(top.path() / "page"), "new text");
    EXPECT_EQ(entries(), 1u);
}

// A folder put under the name after it was checked is never moved aside or
// deleted: the rename fails and both stay as they were.
TEST_F(ReplaceAt, NeverReplacesAFolder) {
    test::write_text(top.path() / "new", "new text");
    test::write_text(top.path() / "page" / "inside", "kept");
    EXPECT_FALSE(os::rename_at(folder, "new", "page", true));
    EXPECT_EQ(test::read_text(top.path() / "page" / "inside"), "kept");
    EXPECT_EQ(test::read_text(top.path() / "new"), "new text");
    EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace brevano
