#include "files/tar_scanner.h"

#include "tests/support/archive_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brevano {
namespace {

using test::end_blocks;
using test::pax_record;
using test::tar_entry;
using test::tar_member_bytes;

struct scan_result {
    std::vector<tar_member> members;
    bool ok = false;
};

// Feeds an archive block by block, as the file reader does.
scan_result scan(const std::string& archive) {
    scan_result result;
    tar_scanner scanner;
    auto* data = reinterpret_cast<const unsigned char*>(archive.data());
    for (std::size_t at = 0; at < archive.size(); at += tar_block_size) {
        std::size_t length = std::min(tar_block_size, archive.size() - at);
        switch (scanner.take(data + at, length)) {
        case tar_scanner::step::member:
            result.members.push_back(scanner.member());
            break;
        case tar_scanner::step::end:
            result.ok = true;
            return result;
        case tar_scanner::step::short_block:
            return result;
        case tar_scanner::step::more:
            break;
        }
    }
    result.ok = scanner.at_member_boundary();
    return result;
}

std::vector<std::string> names(const scan_result& r) {
    std::vector<std::string> out;
    for (const auto& m : r.members) out.push_back(m.name);
    return out;
}

tar_entry file(const std::string& name, std::size_t size) {
    tar_entry e;
    e.name = name;
    e.data = std::string(size, 'x');
    return e;
}

TEST(TarScanner, DataBlocksFollowTheSizeField) {
    struct {
        const char* label;
        std::string archive;
        std::vector<std::string> names;
        bool ok;
    } cases[] = {
        {"512 bytes: one data block",
         tar_member_bytes(file("a", 512)) + tar_member_bytes(file("b", 0)) + end_blocks(),
         {"a", "b"}, true},
        {"513 bytes: two data blocks",
         tar_member_bytes(file("a", 513)) + tar_member_bytes(file("b", 1)) + end_blocks(),
         {"a", "b"}, true},
        {"no end blocks",
         tar_member_bytes(file("a", 10)) + tar_member_bytes(file("b", 700)), {"a", "b"}, true},
        {"last data block cut after the member's bytes",
         tar_member_bytes(file("a", 10)).substr(0, 512 + 10), {"a"}, true},
        {"empty file", "", {}, true},
        {"data cut short",
         tar_member_bytes(file("a", 10)) + tar_member_bytes(file("b", 700)).substr(0, 1000),
         {"a", "b"}, false},
        {"data missing on a block boundary",
         tar_member_bytes(file("a", 10)) + tar_member_bytes(file("b", 700)).substr(0, 1024),
         {"a", "b"}, false},
        {"short header block", tar_member_bytes(file("a", 10)) + std::string(100, 'h'), {"a"},
         false},
    };
    for (const auto& c : cases) {
        scan_result r = scan(c.archive);
        EXPECT_EQ(names(r), c.names) << c.label;
        EXPECT_EQ(r.ok, c.ok) << c.label;
    }
}

TEST(TarScanner, ReadsSizeTimeAndChecksum) {
    tar_entry bad = file("bad", 3);
    bad.checksum_delta = 1;
    scan_result r =
        scan(tar_member_bytes(file("good", 700)) + tar_member_bytes(bad) + end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.members.size(), 2u);
    EXPECT_EQ(r.members[0].size, 700u);
    EXPECT_EQ(r.members[0].time, 1000);
    EXPECT_TRUE(r.members[0].valid);
    EXPECT_EQ(r.members[1].size, 3u);
    EXPECT_FALSE(r.members[1].valid);  // kept, and reading went on
}

TEST(TarScanner, FolderEntriesHaveNoSizeOrTime) {
    tar_entry folder;
    folder.name = "a/";
    folder.type = '5';
    tar_entry old_folder;  // before type flags, a trailing slash made a folder
    old_folder.name = "c/";
    old_folder.type = '\0';
    scan_result r = scan(tar_member_bytes(folder) + tar_member_bytes(file("a/b.txt", 5)) +
                         tar_member_bytes(old_folder) + end_blocks());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(names(r), (std::vector<std::string>{"a", "a\\b.txt", "c"}));
    EXPECT_TRUE(r.members[0].is_folder);
    EXPECT_EQ(r.members[0].time, 1000);  // a folder's header carries its date
    EXPECT_EQ(r.members[0].size, 0u);
    EXPECT_FALSE(r.members[1].is_folder);
    EXPECT_TRUE(r.members[2].is_folder);
}

TEST(TarScanner, LongNamesInAllThreeForms) {
    const std::string deep = std::string(120, 'd') + "/" + std::string(90, 'f') + ".txt";

    tar_entry ustar = file(std::string(90, 'f') + ".txt", 1);
    ustar.prefix = std::string(120, 'd');

    tar_entry gnu_name;
    gnu_name.name = "././@LongLink";
    gnu_name.type = 'L';
    gnu_name.data = deep + '\0';
    gnu_name.gnu_magic = true;
    tar_entry gnu_link = gnu_name;
    gnu_link.type = 'K';
    gnu_link.data = std::string(300, 't') + '\0';
    tar_entry gnu_member = file(deep.substr(0, 100), 2);
    gnu_member.gnu_magic = true;

    tar_entry pax;
    pax.name = "PaxHeaders/x";
    pax.type = 'x';
    pax.data = pax_record("path", deep);
    tar_entry pax_member = file("short", 3);

    tar_entry global;
    global.name = "pax_global_header";
    global.type = 'g';
    global.data = pax_record("path", "ignored");

    scan_result r = scan(tar_member_bytes(ustar) + tar_member_bytes(gnu_name) +
                         tar_member_bytes(gnu_link) + tar_member_bytes(gnu_member) +
                         tar_member_bytes(global) + tar_member_bytes(pax) +
                         tar_member_bytes(pax_member) + tar_member_bytes(file("plain", 4)) +
                         end_blocks());
    ASSERT_TRUE(r.ok);
    std::string expected = deep;
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(names(r), (std::vector<std::string>{expected, expected, expected, "plain"}));
    EXPECT_EQ(r.members[1].size, 2u);
    EXPECT_EQ(r.members[2].size, 3u);
}

TEST(TarScanner, PaxSizeAndTimeOverrideTheHeader) {
    tar_entry pax;
    pax.name = "PaxHeaders/big";
    pax.type = 'x';
    pax.data = pax_record("size", "600") + pax_record("mtime", "1700000000.25") +
               pax_record("comment", "anything");
    tar_entry member = file("big", 600);
    member.size_field = test::octal(0, 12);
    scan_result r = scan(tar_member_bytes(pax) + tar_member_bytes(member) +
                         tar_member_bytes(file("next", 1)) + end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(names(r), (std::vector<std::string>{"big", "next"}));
    EXPECT_EQ(r.members[0].size, 600u);
    EXPECT_EQ(r.members[0].time, 1700000000);
}

TEST(TarScanner, Base256SizeIsReadButNotTrusted) {
    tar_entry huge = file("huge", 0);
    huge.size_field = std::string(12, '\0');
    huge.size_field[0] = static_cast<char>(0x80);
    huge.size_field[7] = 0x01;
    huge.size_field[8] = 0x40;
    scan_result r = scan(tar_member_bytes(file("first", 1)) + tar_member_bytes(huge) +
                         std::string(4 * tar_block_size, 'x'));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(names(r), (std::vector<std::string>{"first", "huge"}));
    EXPECT_EQ(r.members[1].size, 5ULL << 30);
}

TEST(TarScanner, SparseMembersListedOnceWithRealSize) {
    // old GNU form: the map continues in one extension block
    tar_entry old_sparse = file("holes", 1024);
    old_sparse.type = 'S';
    old_sparse.gnu_magic = true;
    old_sparse.fields = {{tar_field::sparse_real_size, test::octal(1 << 20, 12)},
                         {tar_field::sparse_extended, "\1"}};
    std::string extension(tar_block_size, '\0');

    // pax 1.0 form: real name and size in the pax header, the map in the data
    tar_entry pax;
    pax.name = "PaxHeaders/s";
    pax.type = 'x';
    pax.data = pax_record("GNU.sparse.major", "1") + pax_record("GNU.sparse.minor", "0") +
               pax_record("GNU.sparse.name", "dir/sparse.bin") +
               pax_record("GNU.sparse.realsize", "9000000000");
    tar_entry pax_member = file("dir/GNUSparseFile.12/sparse.bin", 1536);

    scan_result r = scan(test::tar_header_block(old_sparse) + extension +
                         test::padded(old_sparse.data) +
                         tar_member_bytes(pax) + tar_member_bytes(pax_member) +
                         tar_member_bytes(file("after", 1)) + end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(names(r), (std::vector<std::string>{"holes", "dir\\sparse.bin", "after"}));
    EXPECT_EQ(r.members[0].size, 1u << 20);
    EXPECT_TRUE(r.members[0].valid);
    EXPECT_EQ(r.members[1].size, 9000000000ULL);
}

}  // namespace
}  // namespace brevano
