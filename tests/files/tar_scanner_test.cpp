/*
 * Tests the tar scanner by feeding it archives built with the archive writers, one 512-byte block
 * at a time. Each member the scanner announces is copied into a scan_result, whose ok flag records
 * a clean ending. The cases cover how size fields decide which data blocks are skipped, damaged or
 * cut input, GNU and pax headers that rename or resize the member after them, name tidying,
 * base-256 sizes and sparse members.
 */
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

// ok is true only when the scan stopped at end blocks or ran out of input exactly on a member
// boundary; members keeps whatever was announced before a failure.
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
        // The last piece may be shorter than a block: an archive of 522 bytes arrives as 512 and
        // then 10.
        std::size_t length = std::min(tar_block_size, archive.size() - at);
        switch (scanner.take(data + at, length)) {
        // A member is announced when its header is read, before its data, so a member whose data
        // is later cut short is still listed.
        case tar_scanner::step::member:
            result.members.push_back(scanner.member());
            break;
        case tar_scanner::step::end:
            result.ok = true;
            return result;
        // A short or damaged block ends the scan with ok false, keeping the members listed so far.
        case tar_scanner::step::short_block:
        case tar_scanner::step::damaged:
            return result;
        case tar_scanner::step::more:
            break;
        }
    }
    // Input that ends without end blocks is still accepted when the last member's data ended
    // exactly, as in the "no end blocks" case.
    result.ok = scanner.at_member_boundary();
    return result;
}

std::vector<std::string> names(const scan_result& r) {
    std::vector<std::string> out;
    for (const auto& m : r.members) out.push_back(m.name);
    return out;
}

// A regular member (type '0', time 1000 from the default mtime field) with size bytes of 'x' as
// its data.
tar_entry file(const std::string& name, std::size_t size) {
    tar_entry e;
    e.name = name;
    e.data = std::string(size, 'x');
    return e;
}

// Sizes round up to whole blocks: 512 bytes take one data block and 513 take two. The 700 bytes of
// b also take two, 1536 bytes with its header, so a cut after 1000 bytes leaves 488 of its data
// and a cut after 1024 leaves one block. Both cuts still list b, yet neither ends on a boundary.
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

TEST(TarScanner, ReadsSizeAndTime) {
    scan_result r = scan(tar_member_bytes(file("good", 700)) + end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.members.size(), 1u);
    EXPECT_EQ(r.members[0].size, 700u);
    EXPECT_EQ(r.members[0].time, 1000);
}

// A header whose checksum does not match ends the archive as damaged: where
// the next header is cannot be trusted. The members before it stay.
TEST(TarScanner, ABadChecksumIsDamage) {
    // The three bad headers are a sum off by one, a checksum field cleared to NULs, and an empty
    // name whose leading NUL must not be taken for the all-zero end block.
    tar_entry off_by_one = file("bad", 3);
    off_by_one.checksum_delta = 1;
    std::string zeroed = tar_member_bytes(file("zeroed", 3));
    zeroed.replace(tar_field::checksum, tar_field::checksum_width, tar_field::checksum_width, '\0');
    tar_entry blank_name = file("", 3);  // a NUL first byte is not the end marker
    blank_name.checksum_delta = 2;
    for (const std::string& bad : {tar_member_bytes(off_by_one), zeroed, tar_member_bytes(blank_name)}) {
        scan_result r = scan(tar_member_bytes(file("good", 700)) + bad + tar_member_bytes(file("after", 1)) +
                             end_blocks());
        // Although "after" and the end blocks follow, nothing past the bad header is listed.
        EXPECT_FALSE(r.ok) << bad.substr(0, 6);
        EXPECT_EQ(names(r), std::vector<std::string>{"good"}) << bad.substr(0, 6);
    }
}

// Links, devices and fifos carry no data whatever their size field says;
// nor does an old-style folder entry.
TEST(TarScanner, SpecialEntriesCarryNoData) {
    std::vector<std::string> listed;
    for (char type : {'1', '2', '3', '4', '6', '\0'}) {
        tar_entry special;
        special.name = type == '\0' ? "old-folder/" : "special";
        special.type = type;
        // If these 5 bytes were skipped as a data block, the header of "next" would be swallowed
        // and members[1] would not be "next".
        special.size_field = test::octal(5, 12);  // and no data
        scan_result r = scan(tar_member_bytes(special) + tar_member_bytes(file("next", 3)) + end_blocks());
        EXPECT_TRUE(r.ok) << type;
        ASSERT_EQ(r.members.size(), 2u) << type;
        EXPECT_EQ(r.members[0].size, 0u) << type;
        EXPECT_EQ(r.members[1].name, "next") << type;
        EXPECT_EQ(r.members[1].size, 3u) << type;
    }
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
    EXPECT_EQ(names(r), (std::vector<std::string>{"a", "a/b.txt", "c"}));
    EXPECT_TRUE(r.members[0].is_folder);
    EXPECT_EQ(r.members[0].time, 1000);  // a folder's header carries its date
    EXPECT_EQ(r.members[0].size, 0u);
    EXPECT_FALSE(r.members[1].is_folder);
    EXPECT_TRUE(r.members[2].is_folder);
}

TEST(TarScanner, LongNamesInAllThreeForms) {
    const std::string deep = std::string(120, 'd') + "/" + std::string(90, 'f') + ".txt";

    // ustar form: the prefix and the 94-character name are joined with "/" to give deep.
    tar_entry ustar = file(std::string(90, 'f') + ".txt", 1);
    ustar.prefix = std::string(120, 'd');

    tar_entry gnu_name;
    gnu_name.name = "././@LongLink";
    gnu_name.type = 'L';
    // GNU form: an 'L' entry's data holds the next member's full name ending in NUL, and a 'K'
    // entry holds its link name. Neither is listed, and gnu_member's own header keeps only the
    // first 100 characters.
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
    // The global 'g' header is not listed, and its path renames neither pax_member nor plain.
    global.data = pax_record("path", "ignored");

    scan_result r = scan(tar_member_bytes(ustar) + tar_member_bytes(gnu_name) +
                         tar_member_bytes(gnu_link) + tar_member_bytes(gnu_member) +
                         tar_member_bytes(global) + tar_member_bytes(pax) +
                         tar_member_bytes(pax_member) + tar_member_bytes(file("plain", 4)) +
                         end_blocks());
    ASSERT_TRUE(r.ok);
    // The pax path applies to pax_member only, so plain keeps its own name.
    EXPECT_EQ(names(r), (std::vector<std::string>{deep, deep, deep, "plain"}));
    EXPECT_EQ(r.members[1].size, 2u);
    EXPECT_EQ(r.members[2].size, 3u);
}

TEST(TarScanner, PaxSizeAndTimeOverrideTheHeader) {
    tar_entry pax;
    pax.name = "PaxHeaders/big";
    pax.type = 'x';
    // The header's size field says 0, so only the pax size of 600 makes the scanner skip two data
    // blocks and find next. The fraction .25 is dropped and the unknown comment key is ignored.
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

// Of several pax headers in a row only the last describes the member; a
// time that is no number counts as far as it is one.
TEST(TarScanner, TheLastPaxHeaderCounts) {
    tar_entry first;
    first.name = "PaxHeaders/1";
    first.type = 'x';
    first.data = pax_record("path", "PAX1/long-path-name") + pax_record("size", "9");
    // second replaces first whole, so first's path and size of 9 are lost: bar keeps its header
    // size of 2, and "12x5" reads as 12.
    tar_entry second = first;
    second.data = pax_record("mtime", "12x5");
    tar_entry member = file("bar", 2);
    scan_result r = scan(tar_member_bytes(first) + tar_member_bytes(second) + tar_member_bytes(member) +
                         end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(names(r), std::vector<std::string>{"bar"});
    EXPECT_EQ(r.members[0].size, 2u);
    EXPECT_EQ(r.members[0].time, 12);
}

// Bookkeeping entries that cannot be trusted make the archive damaged or
// cut short rather than shaping a member: one larger than 1 MiB, a pax size
// that is no number, and one that the end of the file leaves without its
// member.
TEST(TarScanner, BookkeepingEntriesThatCannotBeTrusted) {
    tar_entry huge;
    huge.name = "PaxHeaders/huge";
    huge.type = 'x';
    // The path alone is one byte over 1 << 20, which makes the entry larger than 1 MiB.
    huge.data = pax_record("path", std::string((1 << 20) + 1, 'p'));
    tar_entry bad_size = huge;
    bad_size.data = pax_record("size", "-1");
    tar_entry last = huge;
    // last ends the file, with no end blocks, on a pax header whose member never comes.
    last.data = pax_record("path", "nothing/follows");
    for (const auto& [label, archive] : std::vector<std::pair<const char*, std::string>>{
             {"over 1 MiB", tar_member_bytes(huge) + tar_member_bytes(file("m", 1)) + end_blocks()},
             {"size no number", tar_member_bytes(bad_size) + tar_member_bytes(file("m", 1)) + end_blocks()},
             {"no member after it", tar_member_bytes(file("a", 1)) + tar_member_bytes(last)},
         }) {
        scan_result r = scan(archive);
        EXPECT_FALSE(r.ok) << label;
        EXPECT_LE(r.members.size(), 1u) << label;
    }
}

// Names are tidied as the listing's tree names members; a backslash is an
// ordinary character of a POSIX name.
TEST(TarScanner, NamesAreTidiedAndKeepBackslashes) {
    // A leading "/" or "./" is dropped and "//" and "/./" collapse; a name that is only "./"
    // becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/abs/file", "abs/file"}, {"./dot/file", "dot/file"}, {"a//b/./c", "a/b/c"},
        {"\\file21", "\\file21"}, {"dir\\not-a-folder", "dir\\not-a-folder"}, {"./", ""},
    };
    for (const auto& [stored, listed] : cases) {
        scan_result r = scan(tar_member_bytes(file(stored, 1)) + end_blocks());
        ASSERT_EQ(r.members.size(), 1u) << stored;
        EXPECT_EQ(r.members[0].name, listed) << stored;
    }
}

TEST(TarScanner, Base256SizeIsReadButNotTrusted) {
    tar_entry huge = file("huge", 0);
    // Base-256 size: 0x80 marks the form, and bytes 7 and 8 give 0x1'4000'0000, which is 5 GiB.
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
    // sparse_real_size gives the listed size of 1 MiB rather than the 1024 data bytes, and
    // sparse_extended set to 1 says one extension block follows the header before the data.
    old_sparse.fields = {{tar_field::sparse_real_size, test::octal(1 << 20, 12)},
                         {tar_field::sparse_extended, "\1"}};
    // An all-zero extension block: read as a header, it would stop the listing before "after".
    std::string extension(tar_block_size, '\0');

    // pax 1.0 form: real name and size in the pax header, the map in the data
    tar_entry pax;
    pax.name = "PaxHeaders/s";
    pax.type = 'x';
    // GNU.sparse.name replaces the stored path dir/GNUSparseFile.12/sparse.bin, and realsize
    // 9000000000, which is beyond 32 bits, becomes the size.
    pax.data = pax_record("GNU.sparse.major", "1") + pax_record("GNU.sparse.minor", "0") +
               pax_record("GNU.sparse.name", "dir/sparse.bin") +
               pax_record("GNU.sparse.realsize", "9000000000");
    tar_entry pax_member = file("dir/GNUSparseFile.12/sparse.bin", 1536);

    scan_result r = scan(test::tar_header_block(old_sparse) + extension +
                         test::padded(old_sparse.data) +
                         tar_member_bytes(pax) + tar_member_bytes(pax_member) +
                         tar_member_bytes(file("after", 1)) + end_blocks());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(names(r), (std::vector<std::string>{"holes", "dir/sparse.bin", "after"}));
    EXPECT_EQ(r.members[0].size, 1u << 20);
    EXPECT_EQ(r.members[1].size, 9000000000ULL);
}

}  // namespace
}  // namespace brevano
