#include "files/read_zip.h"

#include "scratch_folder.h"
#include "tree_outline.h"
#include "files/time_utils.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace brevano {
namespace {

using lines = std::vector<std::string>;

struct zip_entry {
    std::string name;
    std::string data;
    unsigned year = 2021;
};

// Writes a zip archive with minizip's writer; every entry dated March 4th,
// 05:06:08, of its year.
void write_zip(const std::string& path, const std::vector<zip_entry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_sec = 8;
        info.tmz_date.tm_min = 6;
        info.tmz_date.tm_hour = 5;
        info.tmz_date.tm_mday = 4;
        info.tmz_date.tm_mon = 2;  // from 0
        info.tmz_date.tm_year = e.year;
        ASSERT_EQ(zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())),
                      ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Paths go in as the system writes them, with "\\" separators.
int read_zip_in(const testing_files::scratch_folder& dir, const char* name, kkfile_tree& tree) {
    return read_zip(kkval(dir.system_path(name).c_str()), tree);
}

TEST(ReadZip, BuildsFoldersFromTheFilesPaths) {
    struct {
        const char* label;
        std::vector<zip_entry> entries;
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
    testing_files::scratch_folder dir;
    for (const auto& c : cases) {
        write_zip(dir.path("case.zip"), c.entries);
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, "case.zip", tree), c.result) << c.label;
        EXPECT_EQ(test::outline(tree), c.outline) << c.label;
    }
}

TEST(ReadZip, DatesFilesByEntryAndFoldersByReading) {
    testing_files::scratch_folder dir;
    write_zip(dir.path("t.zip"), {{"d/f", "data"}, {"late", "x", 2100}});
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
    testing_files::scratch_folder dir;
    dir.write("text.zip", "just some text, not an archive");
    dir.write("empty.zip", "");
    for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
        kkfile_tree tree;
        EXPECT_EQ(read_zip_in(dir, name, tree), zip_not_opened) << name;
        EXPECT_EQ(tree.first(), nullptr) << name;
    }
}

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, unsigned long v) {
    put16(s, v & 0xffff);
    put16(s, (v >> 16) & 0xffff);
}
void put64(std::string& s, unsigned long long v) {
    put32(s, v & 0xffffffffUL);
    put32(s, (v >> 32) & 0xffffffffUL);
}

// A central directory record of a stored file; sizes of 4 GiB or more go to
// the zip64 extra field. Listing reads the central directory alone, so no
// data needs to be present.
std::string directory_record(const std::string& name, unsigned long long size) {
    const bool zip64 = size >= 0xffffffffULL;
    std::string record;
    put32(record, 0x02014b50);
    put16(record, 45), put16(record, 45), put16(record, 0), put16(record, 0);
    put16(record, 0x2864), put16(record, 0x5264);  // time and date
    put32(record, 0);                                // crc
    put32(record, zip64 ? 0xffffffffUL : size), put32(record, zip64 ? 0xffffffffUL : size);
    put16(record, static_cast<unsigned>(name.size()));
    put16(record, zip64 ? 4 + 16 : 0);  // extra field length
    put16(record, 0), put16(record, 0), put16(record, 0), put32(record, 0);
    put32(record, 0);  // local header offset
    record += name;
    if (zip64) {
        put16(record, 0x0001), put16(record, 16);
        put64(record, size), put64(record, size);
    }
    return record;
}

// The classic end record, or the zip64 one with its locator in front of a
// classic record that points to it.
std::string end_records(unsigned entries, const std::string& directory, bool zip64) {
    std::string end;
    if (zip64) {
        put32(end, 0x06064b50);
        put64(end, 44);
        put16(end, 45), put16(end, 45), put32(end, 0), put32(end, 0);
        put64(end, entries), put64(end, entries), put64(end, directory.size()), put64(end, 0);
        put32(end, 0x07064b50);  // locator
        put32(end, 0), put64(end, directory.size()), put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0), put16(end, 0);
    put16(end, zip64 ? 0xffff : entries), put16(end, zip64 ? 0xffff : entries);
    put32(end, zip64 ? 0xffffffffUL : directory.size()), put32(end, zip64 ? 0xffffffffUL : 0);
    put16(end, 0);
    return end;
}

TEST(ReadZip, ReadsSizesBeyond4GiBFromZip64Entries) {
    testing_files::scratch_folder dir;
    std::string directory = directory_record("video/huge.bin", 5ULL << 30);
    dir.write("big.zip", directory + end_records(1, directory, true));
    kkfile_tree tree;
    ASSERT_EQ(read_zip_in(dir, "big.zip", tree), zip_read);
    EXPECT_EQ(test::outline(tree), (lines{"video/", "video/huge.bin 5368709120"}));
}

TEST(ReadZip, DamagedDirectoryAfterAnEntryIsAnError) {
    testing_files::scratch_folder dir;
    // two entries announced, the second record overwritten
    std::string directory = directory_record("ok.txt", 5) + std::string(46 + 6, 'z');
    dir.write("damaged.zip", directory + end_records(2, directory, false));
    kkfile_tree tree;
    EXPECT_EQ(read_zip_in(dir, "damaged.zip", tree), zip_unreadable);
    EXPECT_EQ(test::outline(tree), (lines{"ok.txt 5"}));
}

}  // namespace
}  // namespace brevano
