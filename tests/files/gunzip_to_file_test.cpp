#include "files/gunzip_to_file.h"

#include "archive_fixture.h"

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
        state = state * 1103515245u + 12345u;
        data += static_cast<char>('a' + (state >> 16) % 26);
    }
    return data;
}

void write_gzip(const std::string& path, const std::string& data) {
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, data.data(), static_cast<unsigned>(data.size())),
              static_cast<int>(data.size()));
    ASSERT_EQ(gzclose(out), Z_OK);
}

bool gunzip(const std::string& source, const std::string& target) {
    return gunzip_to_file(kkval(source.c_str()), kkval(target.c_str()));
}

TEST(GunzipToFile, DecompressesAndKeepsTheSourceTime) {
    test::scratch_folder dir;
    const std::string data = sample_data(100000);
    write_gzip(dir.file("a.gz"), data);
    auto when = std::filesystem::last_write_time(dir.file("a.gz")) - std::chrono::hours(30);
    std::filesystem::last_write_time(dir.file("a.gz"), when);
    test::write_bytes_to(dir.file("out"), "old contents, longer than nothing");

    ASSERT_TRUE(gunzip(dir.file("a.gz"), dir.file("out")));
    EXPECT_EQ(test::bytes_of(dir.file("out")), data);
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("out")), when);
}

TEST(GunzipToFile, TruncatedStreamKeepsItsPrefix) {
    test::scratch_folder dir;
    const std::string data = sample_data(200000);
    write_gzip(dir.file("whole.gz"), data);
    std::string gz = test::bytes_of(dir.file("whole.gz"));
    test::write_bytes_to(dir.file("cut.gz"), gz.substr(0, gz.size() / 2));

    ASSERT_TRUE(gunzip(dir.file("cut.gz"), dir.file("out")));
    std::string out = test::bytes_of(dir.file("out"));
    EXPECT_GT(out.size(), data.size() / 4);
    EXPECT_LT(out.size(), data.size());
    EXPECT_EQ(out, data.substr(0, out.size()));
}

TEST(GunzipToFile, FailsOnWhatIsNotGzipData) {
    test::scratch_folder dir;
    test::write_bytes_to(dir.file("plain.gz"), "plain text is passed through by zlib");
    test::write_bytes_to(dir.file("empty.gz"), "");
    write_gzip(dir.file("good.gz"), "fine");
    struct {
        const char* label;
        std::string source, target;
    } cases[] = {
        {"not gzip", dir.file("plain.gz"), dir.file("out")},
        {"empty source", dir.file("empty.gz"), dir.file("out")},
        {"missing source", dir.file("missing.gz"), dir.file("out")},
        {"target cannot be created", dir.file("good.gz"), dir.file("no-such-folder/out")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(gunzip(c.source, c.target)) << c.label;
        if (std::filesystem::exists(c.target)) {
            EXPECT_EQ(test::bytes_of(c.target), "") << c.label;
        }
    }
}

}  // namespace
}  // namespace brevano
