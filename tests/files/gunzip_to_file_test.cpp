/*
 * Checks that gunzip_to_file inflates a gzip file into a target file and gives the target the
 * source's modification time. A stream cut in half still counts as success, and the target gets
 * the prefix that could be decoded. Data that is not gzip, an empty or missing source, and a
 * target that cannot be created all fail, and any target they leave behind is empty.
 */
#include "files/gunzip_to_file.h"

#include "core/kkval.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

namespace brevano {
namespace {

// Data that compresses poorly, so that a cut in the stream falls in its middle.
std::string sample_data(std::size_t size) {
    std::string data;
    unsigned state = 12345;
    while (data.size() < size) {
        // A linear congruential step; bits 16 and up pick one of 26 letters.
        state = state * 1103515245u + 12345u;
        data += static_cast<char>('a' + (state >> 16) % 26);
    }
    return data;
}

// Paths go in as the system writes them, with "\\" separators.
bool gunzip(const test::temp_folder& dir, const char* source, const char* target) {
    return gunzip_to_file(kkval(dir.system_path(source).c_str()),
                          kkval(dir.system_path(target).c_str()));
}

TEST(GunzipToFile, DecompressesAndKeepsTheSourceTime) {
    test::temp_folder dir;
    const std::string data = sample_data(100000);
    ASSERT_TRUE(test::write_gzip(dir.path("a.gz"), data));
    // The source's time is set 30 hours back, so a copied time cannot be mistaken for the time of
    // writing.
    auto when = std::filesystem::last_write_time(dir.path("a.gz")) - std::chrono::hours(30);
    std::filesystem::last_write_time(dir.path("a.gz"), when);
    // A longer old target must be cut down to the new contents, not written over in place.
    dir.write("out", "old contents, longer than nothing");

    ASSERT_TRUE(gunzip(dir, "a.gz", "out"));
    EXPECT_EQ(dir.read("out"), data);
    EXPECT_EQ(std::filesystem::last_write_time(dir.path("out")), when);
}

TEST(GunzipToFile, TruncatedStreamKeepsItsPrefix) {
    test::temp_folder dir;
    const std::string data = sample_data(200000);
    ASSERT_TRUE(test::write_gzip(dir.path("whole.gz"), data));
    std::string gz = dir.read("whole.gz");
    // Keeping half the compressed bytes cuts the stream in its middle.
    dir.write("cut.gz", gz.substr(0, gz.size() / 2));

    ASSERT_TRUE(gunzip(dir, "cut.gz", "out"));
    std::string out = dir.read("out");
    // More than a quarter of the data must come out, yet less than all of it, and what comes out
    // must be the data's start.
    EXPECT_GT(out.size(), data.size() / 4);
    EXPECT_LT(out.size(), data.size());
    EXPECT_EQ(out, data.substr(0, out.size()));
}

TEST(GunzipToFile, FailsOnWhatIsNotGzipData) {
    test::temp_folder dir;
    dir.write("plain.gz", "plain text is passed through by zlib");
    dir.write("empty.gz", "");
    ASSERT_TRUE(test::write_gzip(dir.path("good.gz"), "fine"));
    struct {
        const char* label;
        const char* source;
        const char* target;
    } cases[] = {
        {"not gzip", "plain.gz", "out"},
        {"empty source", "empty.gz", "out"},
        {"missing source", "missing.gz", "out"},
        {"target cannot be created", "good.gz", "no-such-folder/out"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(gunzip(dir, c.source, c.target)) << c.label;
        // A failed call may leave no target, but any target it leaves must be empty.
        if (std::filesystem::exists(dir.path(c.target))) {
            EXPECT_EQ(dir.read(c.target), "") << c.label;
        }
    }
}

}  // namespace
}  // namespace brevano
