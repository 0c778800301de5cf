/*
 * Checks the zlib_filefunc64_def table that cached_zip_io hands out. The fixture writes a
 * patterned file of just over three mebibytes, opens it through the table's open function before
 * each test and closes it afterwards. The test then mixes reads, seeks from each origin and tells,
 * and compares every read with the same slice of the pattern. A second test expects no stream for
 * a missing path.
 */
#include "files/cached_zip_io.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace brevano {
namespace {

// A file of a few cache sizes whose every byte differs from its neighbours.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // Neighbouring bytes differ by 7, or by 8 where i passes a multiple of 251, so bytes 256 apart
    // differ too and a read from a shifted offset shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

class CachedZipIo : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir.path("f"), std::ios::binary) << bytes;
        f = io.functions();
        stream = f->zopen64_file(f->opaque, dir.path("f").c_str(),
                                 ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
        ASSERT_NE(stream, nullptr);
    }
    void TearDown() override {
        if (stream) {
            EXPECT_EQ(f->zclose_file(f->opaque, stream), 0);
        }
    }
    // Reads n bytes at the current position; fewer at the end of the file.
    std::string read(std::size_t n) {
        std::string out(n, '\0');
        // zread_file returns the count it read, so the string shrinks to it and a read at the end
        // of the file comes back shorter or empty.
        out.resize(f->zread_file(f->opaque, stream, &out[0], static_cast<uLong>(n)));
        return out;
    }
    long seek(ZPOS64_T offset, int origin) { return f->zseek64_file(f->opaque, stream, offset, origin); }
    ZPOS64_T tell() { return f->ztell64_file(f->opaque, stream); }

    const std::size_t mib = std::size_t{1} << 20;
    // One mebibyte and the 1,000 extra bytes put several offsets and the file's end away from
    // round sizes.
    const std::string bytes = pattern(3 * mib + 1000);
    test::temp_folder dir;
    cached_zip_io io;
    zlib_filefunc64_def* f = nullptr;
    voidpf stream = nullptr;
};

TEST_F(CachedZipIo, ReadsAcrossCacheBoundsAfterAnySeek) {
    EXPECT_EQ(read(10), bytes.substr(0, 10));
    // From mib - 5, a read of 10 bytes crosses the one-mebibyte offset, leaving the position at
    // mib + 5.
    ASSERT_EQ(seek(mib - 5, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(read(10), bytes.substr(mib - 5, 10));
    EXPECT_EQ(tell(), mib + 5);
    // backwards, before the cached bytes
    ASSERT_EQ(seek(static_cast<ZPOS64_T>(-100), ZLIB_FILEFUNC_SEEK_CUR), 0);
    EXPECT_EQ(tell(), mib - 95);
    // This read of over two mebibytes ends at 3 * mib - 92, still inside the file.
    EXPECT_EQ(read(2 * mib + 3), bytes.substr(mib - 95, 2 * mib + 3));
    ASSERT_EQ(seek(static_cast<ZPOS64_T>(-22), ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(tell(), bytes.size() - 22);
    // Only the last 22 bytes remain, so asking for 100 gives 22.
    EXPECT_EQ(read(100), bytes.substr(bytes.size() - 22));
    EXPECT_EQ(read(1), "");
    // A seek past the end still succeeds; only the read there gives nothing.
    ASSERT_EQ(seek(bytes.size() + 10, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(read(1), "");
    ASSERT_EQ(seek(3, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(read(4), bytes.substr(3, 4));
    // Reads that ran out at the end did not count as errors.
    EXPECT_EQ(f->zerror_file(f->opaque, stream), 0);
}

TEST(CachedZipIoOpen, MissingFileDoesNotOpen) {
    test::temp_folder dir;
    cached_zip_io io;
    zlib_filefunc64_def* f = io.functions();
    EXPECT_EQ(f->zopen64_file(f->opaque, dir.path("none").c_str(),
                              ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING),
              nullptr);
}

}  // namespace
}  // namespace brevano
