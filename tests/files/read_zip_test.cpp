#include "files/read_zip.h"

#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"
#include "tree_outline.h"
#include "files/time_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace brevano {
namespace {

using lines = std::vector<std::string>;

using test::member;
using test::zip_date;

// Paths go in as the system writes them, with "\\" separators.
source_code read_zip_in(const test::temp_folder& dir, const char* name, kkfile_tree& tree) {
    return read_zip(kkval(dir.system_path(name).c_str()), tree).code;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReadZip, BuildsFoldersFromTheFilesPaths) {
    struct {
        const char* label;
        std::vector<member> entries;
        source_code result;
        lines outline;
    } cases[] = {
        {"nested paths, a folder entry and an empty file",
         {{"dir/", ""}, {"dir/sub/x.txt", "xxx"}, {"dir/y.txt", "yy"}, {"dir/empty", ""},
          {"top", "t"}},
         source_code::read,
         {"dir/", "dir/sub/", "dir/sub/x.txt 3", "dir/y.txt 2", "dir/empty 0", "top 1"}},
        {"an empty file beside a folder and its file",
         {{"empty.txt", ""}, {"d/", ""}, {"d/full.txt", "full"}},
         source_code::read,
         {"empty.txt 0", "d/", "d/full.txt 4"}},
        {"folders created once, whatever the order",
         {{"a/b/1", "1"}, {"c", "cc"}, {"a/2", "22"}, {"a/b/3", "333"}},
         source_code::read,
         {"a/", "a/b/", "a/b/1 1", "a/b/3 3", "a/2 2", "c 2"}},
        {"a leading slash is dropped", {{"/lead/x", "x"}}, source_code::read, {"lead/", "lead/x 1"}},
        {"an empty folder and an empty file", {{"emptydir/", ""}, {"e", ""}}, source_code::read, {"emptydir/", "e 0"}},
        {"no entries at all: an empty listing", {}, source_code::read, {}},
    };
    test::temp_folder dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(test::write_zip(dir.path("case.zip"), c.entries));
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, "case.zip", tree), c.result) << c.label;
        EXPECT_EQ(test::outline(tree), c.outline) << c.label;
        // the same archive read in place from memory
        kkfile_tree in_memory;
        EXPECT_EQ(read_zip_bytes(file_bytes(dir.path("case.zip")), in_memory).code, c.result) << c.label;
        EXPECT_EQ(test::outline(in_memory), c.outline) << c.label;
    }
}

// The Unix time of March 4th, 05:06:08 local time of year.
std::int64_t entry_date(int year) {
    std::tm local{};
    local.tm_year = year - 1900, local.tm_mon = 2, local.tm_mday = 4;
    local.tm_hour = 5, local.tm_min = 6, local.tm_sec = 8, local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

TEST(ReadZip, DatesFilesByEntryAndFoldersByTheirEntryOrNewestContent) {
    test::temp_folder dir;
    auto on = [](unsigned year) { return zip_date{year, 3, 4, 5, 6, 8}; };
    ASSERT_TRUE(test::write_zip(dir.path("t.zip"), {{"d/f", "data", on(2021)},
                                                    {"d/s/g", "x", on(2040)},
                                                    {"e/", "", on(2019)},
                                                    {"e/h", "y", on(2021)},
                                                    {"late", "x", on(2100)}}));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "t.zip", tree), source_code::read);
    kkfile_node* d = tree.first();
    ASSERT_TRUE(d && d->first_child() && d->first_child()->next());
    EXPECT_EQ(d->first_child()->time, entry_date(2021));
    EXPECT_EQ(d->first_child()->attributes, 0u);
    kkfile_node* s = d->first_child()->next();
    EXPECT_EQ(s->time, entry_date(2040));  // not stored: its newest content
    EXPECT_EQ(d->time, entry_date(2040));  // through the folder inside it
    kkfile_node* e = d->next();
    ASSERT_TRUE(e && e->next());
    EXPECT_EQ(e->time, entry_date(2019));  // its own entry's date
    EXPECT_EQ(e->next()->time, entry_date(2100));  // past 2038, unchanged
}

// Made by Info-ZIP zip in Tokyo: the MS-DOS times are Tokyo's wall clock,
// the extended-timestamp fields the true time, whatever zone reads it.
TEST(ReadZip, ExtendedTimestampsGiveTheTrueTime) {
    std::string path = std::string(BREVANO_SOURCE_DIR) + "/tests/data/archives/tokyo.zip";
    std::replace(path.begin(), path.end(), '/', '\\');  // as the system writes paths
    kkfile_tree tree;
    ASSERT_EQ(read_zip(kkval(path.c_str()), tree).code, source_code::read);
    ASSERT_EQ(test::outline(tree), (lines{"tree/", "tree/tokyo.txt 14"}));
    constexpr std::int64_t made = 1704164645;  // 2024-01-02 03:04:05 UTC
    EXPECT_EQ(tree.first()->time, made);
    EXPECT_EQ(tree.first()->first_child()->time, made);
}

// Records as writers other than Info-ZIP leave them: "\\" between names
// (MS-DOS and Windows), a Shift-JIS name whose second byte is that of "\\",
// an Info-ZIP Unicode path, folders known by their attributes alone, a
// leading "/" and "./", the older Unix time field.
TEST(ReadZip, NamesFoldersAndTimesAsOtherReadersReadThem) {
    constexpr unsigned msdos = 45, unix_system = 3 << 8 | 30;
    std::string unix_time;  // access, then modification time
    test::put32(unix_time, 1), test::put32(unix_time, 1600000000);
    std::string stamp("\x01");  // modification time only
    test::put32(stamp, 1700000000);
    const std::string directory =
        test::zip_directory_record("win\\sub\\file.txt", 1, "", msdos) +
        test::zip_directory_record("\x95\x5c.txt", 2, "", msdos) +  // Shift-JIS for a kanji, then ".txt"
        test::zip_directory_record("unix\\name", 3, "", unix_system) +
        test::zip_directory_record("File 2 - \x94.txt", 4,
                                   test::zip_extra_field(0x7075, std::string("\x01\0\0\0\0", 5) +
                                                                     "File 2 - \xc3\xb6.txt"),
                                   msdos) +
        test::zip_directory_record("dos-folder", 0, "", msdos, 0x10) +
        test::zip_directory_record("unix-folder", 0, "", unix_system, 040755ul << 16) +
        test::zip_directory_record("/lead/./x", 5, test::zip_extra_field(0x5455, stamp)) +
        test::zip_directory_record("ux", 6, test::zip_extra_field(0x5855, unix_time));
    test::temp_folder dir;
    dir.write("others.zip", directory + test::zip_end_records(8, directory, false));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "others.zip", tree), source_code::read);
    EXPECT_EQ(test::outline(tree),
              (lines{"win/", "win/sub/", "win/sub/file.txt 1", "\x95\x5c.txt 2", "unix\\name 3",
                     "File 2 - \xc3\xb6.txt 4", "dos-folder/", "unix-folder/", "lead/", "lead/x 5", "ux 6"}));
    kkfile_node* lead = tree.first();
    while (lead && std::string(lead->name.text()) != "lead") lead = lead->next();
    ASSERT_TRUE(lead && lead->first_child());
    EXPECT_EQ(lead->first_child()->time, 1700000000);
    EXPECT_EQ(lead->next()->time, 1600000000);
}

TEST(ReadZip, FilesThatAreNotZipArchivesDoNotOpen) {
    test::temp_folder dir;
    dir.write("text.zip", "just some text, not an archive");
    dir.write("empty.zip", "");
    for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, name, tree), source_code::not_zip) << name;
        EXPECT_EQ(tree.first(), nullptr) << name;
    }
}

TEST(ReadZip, ReadsSizesBeyond4GiBFromZip64Entries) {
    test::temp_folder dir;
    std::string directory = test::zip_directory_record("video/huge.bin", 5ULL << 30);
    dir.write("big.zip", directory + test::zip_end_records(1, directory, true));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "big.zip", tree), source_code::read);
    EXPECT_EQ(test::outline(tree), (lines{"video/", "video/huge.bin 5368709120"}));
}

// The directory is read record by record in place: an archive behind other
// bytes (a self-extracting program) is found where its end record says, and
// a directory larger than the read cache is read whole, from a file as from
// memory.
TEST(ReadZip, DirectoryFoundBehindOtherBytesAndReadPastTheCache) {
    test::temp_folder dir;
    ASSERT_TRUE(test::write_zip(dir.path("plain.zip"), {{"a/b/1", "1"}, {"c", "cc"}, {"a/", ""}}));
    dir.write("behind.zip", std::string(3000, 'M') + file_bytes(dir.path("plain.zip")));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "behind.zip", tree), source_code::read);
    EXPECT_EQ(test::outline(tree), (lines{"a/", "a/b/", "a/b/1 1", "c 2"}));

    std::vector<member> many;
    const std::string long_part(60, 'n');
    for (int i = 0; i < 20000; ++i)
        many.push_back({"f" + std::to_string(i % 7) + "/" + long_part + std::to_string(i), "x"});
    ASSERT_TRUE(test::write_zip(dir.path("many.zip"), many));
    kkfile_tree from_file, from_memory;
    ASSERT_EQ(read_zip_in(dir, "many.zip", from_file), source_code::read);
    ASSERT_EQ(read_zip_bytes(file_bytes(dir.path("many.zip")), from_memory).code, source_code::read);
    const lines outline = test::outline(from_file);
    EXPECT_EQ(outline.size(), 20007u);
    EXPECT_EQ(outline.back(), "f6/" + long_part + "19998 1");
    EXPECT_EQ(test::outline(from_memory), outline);
}

// The end record's count has 16 bits: 65,535 entries fill it (and it may
// then stand for more), and some writers keep only the low 16 bits of a
// larger count. Either way every record of the directory is listed.
TEST(ReadZip, DirectoryLongerThanA16BitCountListsWhole) {
    struct {
        int records;
        unsigned count;  // as the end record holds it
    } cases[] = {{65535, 65535}, {70000, 70000 & 0xffff}, {65540, 0xffff}};
    test::temp_folder dir;
    for (const auto& c : cases) {
        std::string directory;
        for (int i = 0; i < c.records; ++i) directory += test::zip_directory_record("d/f" + std::to_string(i), 1);
        dir.write("full.zip", directory + test::zip_end_records(c.count, directory, false));
        kkfile_tree tree;
        ASSERT_EQ(read_zip_in(dir, "full.zip", tree), source_code::read) << c.records;
        const lines outline = test::outline(tree);
        EXPECT_EQ(outline.size(), static_cast<std::size_t>(c.records) + 1) << c.records;
        EXPECT_EQ(outline.back(), "d/f" + std::to_string(c.records - 1) + " 1") << c.records;
    }
}

TEST(ReadZip, DamagedDirectoryAfterAnEntryIsAnError) {
    test::temp_folder dir;
    // two entries announced, the second record overwritten
    std::string directory = test::zip_directory_record("ok.txt", 5) + std::string(46 + 6, 'z');
    dir.write("damaged.zip", directory + test::zip_end_records(2, directory, false));
    kkfile_tree tree;
    EXPECT_EQ(read_zip_in(dir, "damaged.zip", tree), source_code::zip_damaged);
    EXPECT_EQ(test::outline(tree), (lines{"ok.txt 5"}));
}

}  // namespace
}  // namespace brevano
