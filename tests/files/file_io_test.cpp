/*
 * Tests the file functions that work on kkval buffers and file handles. The mode table opens a
 * file, a folder or a missing path with each mode, writes "xy", seeks to the start when the row
 * reads or writes, reads up to 100 bytes, and compares the result and the file left on disk with
 * the row. Further tests cover short reads, writes capped at the text, every answer for an invalid
 * handle, whole-file reads and sizes past four gibibytes.
 */
#include "files/file_io.h"

#include "core/kkval.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace brevano {
namespace {

using test::temp_folder;

// Copies length() bytes, so embedded NUL bytes survive the comparison.
std::string text(const kkval& v) { return std::string(v.text(), v.length()); }

enum class target { file, missing, folder };

struct open_case {
    const char* mode;
    target what;
    bool opens;
    const char* read_back;  // after writing "xy" and seeking to the start; null: no read
    bool writes;
    const char* on_disk;  // the file afterwards; null: no file
};

TEST(OpenFile, EveryModeOnFilesFoldersAndMissingPaths) {
    // With "r+", "xy" overwrites the start of "abc", giving "xyc"; "a" appends, giving "abcxy".
    // The "" and "q" modes open a file without writing or reading, and "" opens a folder where "q"
    // does not.
    const open_case cases[] = {
        {"r", target::file, true, "abc", false, "abc"},
        {"r+", target::file, true, "xyc", true, "xyc"},
        {"R", target::file, true, "abc", false, "abc"},
        {"w", target::file, true, nullptr, true, "xy"},
        {"W+", target::file, true, "xy", true, "xy"},
        {"w", target::missing, true, nullptr, true, "xy"},
        {"a", target::file, true, nullptr, true, "abcxy"},
        {"a+", target::file, true, "abcxy", true, "abcxy"},
        {"a", target::missing, true, nullptr, true, "xy"},
        {"", target::file, true, nullptr, false, "abc"},
        {"", target::folder, true, nullptr, false, nullptr},
        {"q", target::file, true, nullptr, false, "abc"},
        {"r", target::missing, false, nullptr, false, nullptr},
        {"r+", target::missing, false, nullptr, false, nullptr},
        {"", target::missing, false, nullptr, false, nullptr},
        {"q", target::folder, false, nullptr, false, nullptr},
        {"r", target::folder, false, nullptr, false, nullptr},
        {"w", target::folder, false, nullptr, false, nullptr},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(std::string("mode \"") + c.mode + "\" target " +
                     std::to_string(static_cast<int>(c.what)));
        temp_folder fx;
        if (c.what == target::file) fx.write("f", "abc");
        if (c.what == target::folder) fx.folder("f");
        file_handle h = open_file(fx.path("f").c_str(), c.mode);
        // A row expecting no handle ends here; an unexpected result stops the whole test.
        ASSERT_EQ(h != invalid_file_handle, c.opens);
        if (!c.opens) continue;
        kkval data("xy");
        // A handle opened without write access takes none of the two bytes.
        EXPECT_EQ(write_bytes(data, 2, h), c.writes ? 2 : 0);
        kkval buf;
        // a handle for queries only need not move
        if (c.read_back || c.writes) {
            EXPECT_EQ(seek(h, 0, seek_origin::begin), 0);
        }
        int r = read_bytes(buf, 100, h);
        if (c.read_back) {
            EXPECT_EQ(text(buf), c.read_back);
            // The returned count must match the bytes that landed in the buffer.
            EXPECT_EQ(r, buf.length());
        } else {
            // A handle that cannot read gives zero or less and leaves the buffer empty.
            EXPECT_LE(r, 0);
            EXPECT_EQ(buf.length(), 0);
        }
        EXPECT_TRUE(close_file(h));
        if (c.on_disk) {
            EXPECT_EQ(fx.read("f"), c.on_disk);
        }
    }
}

TEST(OpenFile, AcceptsBackslashPaths) {
    temp_folder fx;
    fx.folder("sub");
    fx.write("sub/f.txt", "hello");
    kkval path(fx.system_path("sub/f.txt").c_str());
    file_handle h = open_file(path, "r");
    ASSERT_NE(h, invalid_file_handle);
    EXPECT_EQ(file_size(h), 5);
    close_file(h);
}

TEST(ReadBytes, InvalidHandleEmptiesTheBuffer) {
    kkval buf("left over");
    // Whatever the buffer held before is dropped, and it becomes an empty string.
    EXPECT_EQ(read_bytes(buf, 10, invalid_file_handle), 0);
    EXPECT_EQ(buf.length(), 0);
    EXPECT_EQ(buf.type(), kkval::type_string);
}

TEST(ReadBytes, AtTheEndGivesZeroAndShortReadsKeepWhatCame) {
    temp_folder fx;
    fx.write("f", "12345");
    file_handle h = open_file(fx.path("f").c_str(), "r");
    kkval buf;
    EXPECT_EQ(read_bytes(buf, 3, h), 3);
    EXPECT_EQ(text(buf), "123");
    // Only two bytes were left, and the buffer holds just those, not a leftover third from the
    // read before.
    EXPECT_EQ(read_bytes(buf, 3, h), 2);
    EXPECT_EQ(text(buf), "45");
    EXPECT_EQ(read_bytes(buf, 3, h), 0);
    EXPECT_EQ(buf.length(), 0);
    close_file(h);
}

TEST(WriteBytes, WritesAtMostTheTextAndNothingToAnInvalidHandle) {
    temp_folder fx;
    kkval data("abc");
    EXPECT_EQ(write_bytes(data, 3, invalid_file_handle), 0);
    file_handle h = open_file(fx.path("f").c_str(), "w");
    // The count of 10 is capped at the text's 3 bytes.
    EXPECT_EQ(write_bytes(data, 10, h), 3);
    kkval number(42);  // written as its text
    EXPECT_EQ(write_bytes(number, 2, h), 2);
    close_file(h);
    EXPECT_EQ(fx.read("f"), "abc42");
}

TEST(FileHandles, InvalidHandleAnswers) {
    // Closing an invalid handle counts as done; seeking and sizing it report failure values
    // instead.
    EXPECT_TRUE(close_file(invalid_file_handle));
    EXPECT_EQ(seek(invalid_file_handle, 0, seek_origin::end), invalid_file_position);
    EXPECT_EQ(file_size(invalid_file_handle), -1);
    EXPECT_EQ(file_size(kkval("/no/such/file/here")), -1);
}

TEST(ReadFile, WholeFilesEmptyFilesAndMissingFiles) {
    temp_folder fx;
    fx.write("empty", "");
    fx.write("data", std::string("a\0b\r\nc", 6));
    kkval out("kept");
    EXPECT_TRUE(read_file(fx.path("empty").c_str(), out));
    // An empty file reads as success but leaves the buffer as it was, so "kept" stays.
    EXPECT_EQ(text(out), "kept");
    EXPECT_TRUE(read_file(fx.path("data").c_str(), out));
    EXPECT_EQ(text(out), std::string("a\0b\r\nc", 6));
    EXPECT_FALSE(read_file(fx.path("missing").c_str(), out));
    EXPECT_FALSE(read_file(fx.path().string().c_str(), out));  // a folder is no file
}

TEST(FileSize, SizesBeyondFourGibibytes) {
    temp_folder fx;
    fx.write("big", "");
    const std::uint64_t five_gib = 5ULL << 30;
    std::filesystem::resize_file(fx.path("big"), five_gib);  // sparse: takes no disk space
    EXPECT_EQ(file_size(kkval(fx.path("big").c_str())), static_cast<std::int64_t>(five_gib));
    file_handle h = open_file(fx.path("big").c_str(), "r");
    EXPECT_EQ(seek(h, 0, seek_origin::end), static_cast<std::int64_t>(five_gib));
    // seek returns the new position, so both answers show offsets past 32 bits come through whole.
    EXPECT_EQ(seek(h, -1, seek_origin::current), static_cast<std::int64_t>(five_gib) - 1);
    close_file(h);
    // A folder's path gives size 0, unlike a missing path, which gives -1.
    EXPECT_EQ(file_size(kkval(fx.path().string().c_str())), 0);  // a folder
}

}  // namespace
}  // namespace brevano
