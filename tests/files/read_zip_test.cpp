#include "files/read_zip.h"

#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"
#include "tree_outline.h"
#include "files/time_utils.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace brevano {
namespace {

using lines = std::vector<std::string>;

using test::member;
using test::zip_date;

// Paths go in as the system writes them, with "\\" separators.
int read_zip_in(const test::temp_folder& dir, const char* name, kkfile_tree& tree) {
    return read_zip(kkval(dir.system_path(name).c_str()), tree);
}

TEST(ReadZip, BuildsFoldersFromTheFilesPaths) {
    struct {
        const char* label;
        std::vector<member> entries;
        int result;
        lines outline;
    } cases[] = {
        {"nested paths, a folder entry and an empty file",
         {{"dir/", ""}, {"dir/sub/x.txt", "xxx"}, {"dir/y.txt", "yy"}, {"dir/empty", ""},
          {"top", "t"}},
         zip_read,
         {"dir/", "dir/sub/", "dir/sub/x.txt 3", "dir/y.txt 2", "top 1"}},
        {"folders created once, whatever the order",
         {{"a/b/1", "1"}, {"c", "cc"}, {"a/2", "22"}, {"a/b/3", "333"}},
         zip_read,
         {"a/", "a/b/", "a/b/1 1", "a/b/3 3", "a/2 2", "c 2"}},
        {"a leading slash is dropped", {{"/lead/x", "x"}}, zip_read, {"lead/", "lead/x 1"}},
        {"only empty entries", {{"d/", ""}, {"e", ""}}, zip_read, {}},
        {"no entries at all", {}, zip_unreadable, {}},
    };
    test::temp_folder dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(test::write_zip(dir.path("case.zip"), c.entries));
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, "case.zip", tree), c.result) << c.label;
        EXPECT_EQ(test::outline(tree), c.outline) << c.label;
    }
}

TEST(ReadZip, DatesFilesByEntryAndFoldersByReading) {
    test::temp_folder dir;
    ASSERT_TRUE(test::write_zip(dir.path("t.zip"), {{"d/f", "data", zip_date{2021, 3, 4, 5, 6, 8}},
                                                {"late", "x", zip_date{2100, 3, 4, 5, 6, 8}}}));
    kkfile_tree tree;
    std::int32_t before = now();
    ASSERT_EQ(read_zip_in(dir, "t.zip", tree), zip_read);
    kkfile_node* d = tree.first();
    ASSERT_TRUE(d && d->first_child());
    EXPECT_GE(d->time, before);
    EXPECT_LE(d->time, now());
    const std::int32_t wall_clock = 1614834368;  // 2021-03-04 05:06:08, the entry's local time
    EXPECT_EQ(d->first_child()->time, local_to_utc(wall_clock));
    EXPECT_EQ(d->first_child()->attributes, 0u);
    ASSERT_TRUE(d->next());
    EXPECT_EQ(d->next()->time, std::numeric_limits<std::int32_t>::max());
}

TEST(ReadZip, FilesThatAreNotZipArchivesDoNotOpen) {
    test::temp_folder dir;
    dir.write("text.zip", "just some text, not an archive");
    dir.write("empty.zip", "");
    for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, name, tree), zip_not_opened) << name;
        EXPECT_EQ(tree.first(), nullptr) << name;
    }
}

TEST(ReadZip, ReadsSizesBeyond4GiBFromZip64Entries) {
    test::temp_folder dir;
    std::string directory = test::zip_directory_record("video/huge.bin", 5ULL << 30);
    dir.write("big.zip", directory + test::zip_end_records(1, directory, true));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "big.zip", tree), zip_read);
    EXPECT_EQ(test::outline(tree), (lines{"video/", "video/huge.bin 5368709120"}));
}

TEST(ReadZip, DamagedDirectoryAfterAnEntryIsAnError) {
    test::temp_folder dir;
    // two entries announced, the second record overwritten
    std::string directory = test::zip_directory_record("ok.txt", 5) + std::string(46 + 6, 'z');
    dir.write("damaged.zip", directory + test::zip_end_records(2, directory, false));
    kkfile_tree tree;
    EXPECT_EQ(read_zip_in(dir, "damaged.zip", tree), zip_unreadable);
    EXPECT_EQ(test::outline(tree), (lines{"ok.txt 5"}));
}

}  // namespace
}  // namespace brevano
