/*
 * Writes tar archives built in memory by the test archive writer to a temporary file and checks
 * what read_tar lists. It compares the tree outline of names and sizes and whether the read counts
 * as complete. Cases cover folder entries in any order or missing, link and damaged headers, odd
 * leading path parts, members spanning many reads, cut archives and a missing file. A damaged or
 * cut archive still lists the members read before the damage but reports failure.
 */
#include "files/read_tar.h"
#include "files/tar_header.h"

#include "tests/support/temp_folder.h"
#include "tree_outline.h"
#include "tests/support/archive_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

using lines = std::vector<std::string>;
using test::tar_entry;
using test::tar_member_bytes;

tar_entry file(const std::string& name, std::size_t size) {
    tar_entry e;
    e.name = name;
    e.data = std::string(size, 'x');
    return e;
}

tar_entry folder(const std::string& name) {
    tar_entry e;
    e.name = name;
    // Type 5 marks a directory member in a tar header.
    e.type = '5';
    return e;
}

// Paths go in as the system writes them, with "\\" separators.
bool read_tar_in(const test::temp_folder& dir, const char* name, kkfile_tree& tree) {
    return read_tar(kkval(dir.system_path(name).c_str()), tree).code == source_code::read;
}

struct tar_case {
    const char* label;
    std::string archive;
    lines outline;
    bool ok;
};

void check(const std::vector<tar_case>& cases) {
    test::temp_folder dir;
    for (const auto& c : cases) {
        // One file is overwritten for each case, so each read sees only the bytes of that case.
        dir.write("case.tar", c.archive);
        kkfile_tree tree;
        EXPECT_EQ(read_tar_in(dir, "case.tar", tree), c.ok) << c.label;
        // The outline is compared even for failed reads, which shows which members survive damage.
        EXPECT_EQ(test::outline(tree), c.outline) << c.label;
    }
}

TEST(ReadTar, PlacesMembersUnderTheirFolderEntries) {
    // Trailing end blocks are not required for a complete read. A folder entry seen twice, or
    // after its members, yields one folder. A cut second member (its 512-byte header plus 388 of
    // its 600 data bytes, 900 in all) is listed from its header but fails the read.
    const std::vector<tar_case> cases = {
        {"folder entry first",
         tar_member_bytes(folder("a/")) + tar_member_bytes(file("a/b.txt", 5)) +
             tar_member_bytes(folder("a/c/")) + tar_member_bytes(file("a/c/d", 1)) +
             test::end_blocks(),
         {"a/", "a/b.txt 5", "a/c/", "a/c/d 1"}, true},
        {"no folder entry: the folder is made",
         tar_member_bytes(file("loose/b.txt", 5)) + test::end_blocks(), {"loose/", "loose/b.txt 5"},
         true},
        {"only the outer folder has an entry",
         tar_member_bytes(folder("a/")) + tar_member_bytes(file("a/x/y", 2)),
         {"a/", "a/x/", "a/x/y 2"}, true},
        {"a folder entry after its members, and twice: one folder",
         tar_member_bytes(file("a/x", 1)) + tar_member_bytes(folder("a/")) +
             tar_member_bytes(folder("a/")) + tar_member_bytes(file("a/y", 2)),
         {"a/", "a/x 1", "a/y 2"}, true},
        {"members before a short data block are kept",
         tar_member_bytes(file("one", 600)) + tar_member_bytes(file("two", 600)).substr(0, 900),
         {"one 600", "two 600"}, false},
        {"not a tar at all", std::string(100, 'z'), {}, false},
        {"empty file", "", {}, true},
    };
    check(cases);
}

TEST(ReadTar, KeepsTimes) {
    test::temp_folder dir;
    tar_entry f_folder = folder("f/");
    // Octal text of width 12 fills the header's modification time field.
    f_folder.mtime_field = test::octal(500, 12);
    tar_entry late = file("f/late", 1);
    late.mtime_field = test::octal(2208988800ULL, 12);  // 2040-01-01, past 32 bits
    dir.write("t.tar", tar_member_bytes(f_folder) + tar_member_bytes(file("f/g", 3)) +
                           tar_member_bytes(late));
    kkfile_tree tree;
    ASSERT_TRUE(read_tar_in(dir, "t.tar", tree));
    kkfile_node* f = tree.first();
    ASSERT_TRUE(f && f->first_child());
    EXPECT_EQ(f->time, 500);  // a stored folder keeps its header's date
    EXPECT_EQ(f->first_child()->time, 1000);
    // 2208988800 exceeds 2147483647, so time must hold more than a signed 32-bit value.
    EXPECT_EQ(f->first_child()->next()->time, 2208988800LL);
    EXPECT_EQ(f->first_child()->attributes, 0u);
}

tar_entry with_type(tar_entry e, char type) {
    e.type = type;
    return e;
}

// Archives as other readers' test suites have them: a link whose size field
// is set but which carries no data, a header whose checksum was zeroed, names
// with a backslash, a leading "/" or "./".
TEST(ReadTar, ReadsAsOtherReadersDo) {
    // Type 2 is a symbolic link; its size field claims 5 bytes but no data follows, so the next
    // header must be read straight after it.
    tar_entry link = with_type(file("link", 0), '2');
    link.size_field = test::octal(5, 12);
    std::string zeroed = tar_member_bytes(file("zeroed", 2));
    // The checksum field is overwritten with NULs over its full width, so the header no longer
    // verifies.
    zeroed.replace(tar_field::checksum, tar_field::checksum_width, tar_field::checksum_width, '\0');
    const std::vector<tar_case> cases = {
        {"a symbolic link with size 5 and no data, then a file",
         tar_member_bytes(link) + tar_member_bytes(file("after", 3)) + test::end_blocks(),
         {"link 0", "after 3"}, true},
        {"a zeroed checksum: damaged, the members before it listed",
         tar_member_bytes(file("before", 1)) + zeroed + test::end_blocks(), {"before 1"},
         false},
        {"a backslash is part of a name", tar_member_bytes(file("\\file21", 1)) + tar_member_bytes(file("a\\b", 2)),
         {"\\file21 1", "a\\b 2"}, true},
        {"leading / and ./ name the same folder",
         tar_member_bytes(file("/top/a", 1)) + tar_member_bytes(file("./top/b", 2)) +
             tar_member_bytes(folder("./")),
         {"top/", "top/a 1", "top/b 2"}, true},
    };
    check(cases);
}

TEST(ReadTar, ReadsAcrossBufferBoundaries) {
    // members far larger than one read
    std::string archive;
    lines expected;
    for (int i = 0; i < 6; ++i) {
        std::string name = "m" + std::to_string(i);
        // Sizes run from 40000 to 101725, none a multiple of 512, so each member ends partway
        // through a block.
        std::size_t size = 40000 + 12345 * static_cast<std::size_t>(i);
        archive += tar_member_bytes(file(name, size));
        expected.push_back(name + " " + std::to_string(size));
    }
    test::temp_folder dir;
    dir.write("big.tar", archive);
    kkfile_tree tree;
    EXPECT_TRUE(read_tar_in(dir, "big.tar", tree));
    EXPECT_EQ(test::outline(tree), expected);
}

TEST(ReadTar, LargeMembersArePassedOverButNotTrusted) {
    // 586 blocks of 512 are 300032 bytes; adding 10 gives the 300042 listed, which fills 586 data
    // blocks and 10 bytes of one more.
    const std::size_t big = 586 * tar_block_size;  // many reads' worth of blocks
    const std::string whole = tar_member_bytes(file("big", big + 10));
    // The offset of the member's final padded block, which holds its last 10 bytes.
    const std::size_t last_block = whole.size() - tar_block_size;
    // Cutting right after those 10 bytes, with the padding gone, still reads as whole. One byte
    // fewer, or any earlier cut, fails the read while big stays listed from its header.
    const std::vector<tar_case> cases = {
        {"followed by another member", whole + tar_member_bytes(file("next", 1)),
         {"big 300042", "next 1"}, true},
        {"last block holds only the member's bytes", whole.substr(0, last_block + 10),
         {"big 300042"}, true},
        {"last block cut short", whole.substr(0, last_block + 9), {"big 300042"}, false},
        {"cut before the last block", whole.substr(0, last_block), {"big 300042"}, false},
        {"cut in the middle", whole.substr(0, whole.size() / 2 + 100), {"big 300042"}, false},
    };
    check(cases);
}

TEST(ReadTar, MissingFileFailsAndEmptiesTheTree) {
    test::temp_folder dir;
    dir.write("t.tar", tar_member_bytes(file("x", 1)));
    kkfile_tree tree;
    ASSERT_TRUE(read_tar_in(dir, "t.tar", tree));
    // A failed read leaves the tree empty instead of keeping the previous listing.
    EXPECT_FALSE(read_tar_in(dir, "missing.tar", tree));
    EXPECT_EQ(tree.first(), nullptr);
}

}  // namespace
}  // namespace brevano
