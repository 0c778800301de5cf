// Compressed tars damaged after their start, up to the checks at their end:
// the read fails as a whole, whatever the tar reader made of the bytes
// before, and says where the damage showed. Data that asks a decoder for
// more memory than its limit is refused before it takes it.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "files/file_tree.h"
#include "files/read_tar.h"
#include "files/stream_decoder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using decoder_maker = std::function<std::unique_ptr<stream_decoder>()>;

std::string fixture(const std::string& name) {
    return test::read_text(std::string(BREVANO_SOURCE_DIR) + "/tests/data/archives/" + name);
}

// A tar of many members with data, gzip-compressed by zlib: damage at its
// middle falls well after the first members.
std::string many_members_gz(test::temp_folder& dir) {
    std::vector<test::member> members;
    for (int i = 0; i < 300; ++i)
        members.push_back({"folder/file" + std::to_string(i) + ".txt", std::string(200 + i, char('a' + i % 26))});
    EXPECT_TRUE(test::write_gzip(dir.path("many.tar.gz"), test::tar_bytes(members)));
    return dir.read("many.tar.gz");
}

std::string flipped(std::string data, std::size_t at, std::size_t count = 1) {
    for (std::size_t i = at; i < at + count && i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ 0x5a);
    return data;
}

source_code read_bytes(test::temp_folder& dir, const std::string& data, const decoder_maker& make,
                       source_status& status, kkfile_tree& tree) {
    dir.write("archive", data);
    status = read_compressed_tar(kkval(dir.system_path("archive").c_str()), tree, make());
    return status.code;
}

TEST(DamagedCompressedTar, DamageAnywhereFailsTheWholeRead) {
    test::temp_folder dir;
    const std::string gz = many_members_gz(dir);
    // bzip2 and zstd decode a whole block before they give any of it, and
    // these archives are one block: damage in it fails as data that gave
    // nothing, no data of the kind; never as a tar.
    struct format {
        const char* name;
        std::string whole;
        decoder_maker make;
        bool one_block;
    };
    const std::vector<format> formats = {
        {"gzip", gz, make_gzip_decoder, false},
        {"bzip2", fixture("pax.tar.bz2"), make_bzip2_decoder, true},
        {"xz", fixture("pax.tar.xz"), make_xz_decoder, false},
        {"zstd", fixture("pax.tar.zst"), make_zstd_decoder, true},
    };
    for (const format& f : formats) {
        if (!f.make()) continue;  // this build has no library for the format
        const std::size_t size = f.whole.size();
        kkfile_tree tree;
        source_status problem;
        ASSERT_EQ(read_bytes(dir, f.whole, f.make, problem, tree), source_code::read) << f.name;
        struct damage {
            const char* what;
            std::string data;
            std::size_t shows_from;  // the damage cannot show before this byte
        } damages[] = {
            // the format's check of the whole data, or its end marker
            {"last byte", flipped(f.whole, size - 1), size - 1},
            {"check before the last byte", flipped(f.whole, size - 5), size - 5},
            {"cut short by a byte", f.whole.substr(0, size - 1), size - 1},
            {"cut short at the middle", f.whole.substr(0, size / 2), size / 2},
        };
        for (const damage& d : damages) {
            source_status found;
            const source_code result = read_bytes(dir, d.data, f.make, found, tree);
            if (f.one_block && result == source_code::not_packed) continue;
            EXPECT_EQ(result, source_code::damaged) << f.name << ": " << d.what;
            EXPECT_GE(found.damaged_at, d.shows_from) << f.name << ": " << d.what;
            EXPECT_LE(found.damaged_at, d.data.size()) << f.name << ": " << d.what;
        }
        source_status found;
        const source_code middle = read_bytes(dir, flipped(f.whole, size / 2, 16), f.make, found, tree);
        EXPECT_TRUE(middle == source_code::damaged || (f.one_block && middle == source_code::not_packed))
            << f.name << " " << static_cast<int>(middle);
    }
    // a gzip member's check and length, each alone
    for (std::size_t at : {gz.size() - 8, gz.size() - 4}) {
        kkfile_tree tree;
        dir.write("bad.tar.gz", flipped(gz, at));
        EXPECT_EQ(read_compressed_tar(kkval(dir.system_path("bad.tar.gz").c_str()), tree, make_gzip_decoder()).code, source_code::damaged) << at;
    }
    // bytes changed at the middle of many members: some were read before
    kkfile_tree tree;
    source_status found;
    EXPECT_EQ(read_bytes(dir, flipped(gz, gz.size() / 2, 16), make_gzip_decoder, found, tree), source_code::damaged);
    EXPECT_GE(found.damaged_at, gz.size() / 2);
}

TEST(DamagedCompressedTar, WhatFollowsAWholeGzipMemberIsPassedOverOrReadAsTheNext) {
    test::temp_folder dir;
    const std::string gz = many_members_gz(dir);
    kkfile_tree tree;
    source_status problem;
    // bytes that start no member are passed over, as gzip does
    EXPECT_EQ(read_bytes(dir, gz + "garbage", make_gzip_decoder, problem, tree), source_code::read);
    EXPECT_EQ(read_bytes(dir, gz + std::string(1000, '\0'), make_gzip_decoder, problem, tree), source_code::read);
    // another member after the tar's end is decoded and checked too
    std::string second;
    ASSERT_TRUE(test::write_gzip(dir.path("second.gz"), "more"));
    second = dir.read("second.gz");
    EXPECT_EQ(read_bytes(dir, gz + second, make_gzip_decoder, problem, tree), source_code::read);
    EXPECT_EQ(read_bytes(dir, gz + flipped(second, second.size() - 8), make_gzip_decoder, problem, tree),
              source_code::damaged);
}

// The fixture with the window its header asks for made larger: xz's
// dictionary byte in its block header (with that header's CRC-32 made
// right), or zstd's window descriptor.
std::string with_window(const std::string& file, int log2_size) {
    std::string data = fixture(file);
    if (file == "pax.tar.xz") {
        const std::size_t block = 12, header_size = (static_cast<unsigned char>(data[block]) + 1u) * 4u;
        EXPECT_EQ(static_cast<unsigned char>(data[block + 2]), 0x21u);  // LZMA2, one filter, no sizes
        data[block + 4] = static_cast<char>((log2_size - 12) * 2);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data() + block), static_cast<uInt>(header_size - 4));
        for (int i = 0; i < 4; ++i) data[block + header_size - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    } else {
        EXPECT_EQ(static_cast<unsigned char>(data[4]) & 0x20u, 0u);  // a window descriptor follows
        data[5] = static_cast<char>((log2_size - 10) << 3);
    }
    return data;
}

TEST(DecoderMemoryLimit, XzAndZstdRefuseAWindowBeyondTheLimitUnlessAllowed) {
    test::temp_folder dir;
    const struct {
        const char* file;
        decoder_maker make;
        int largest_window;  // log2 of the largest the header can name, or 1 GiB
    } cases[] = {{"pax.tar.xz", make_xz_decoder, 32}, {"pax.tar.zst", make_zstd_decoder, 30}};
    for (const auto& c : cases) {
        if (!c.make()) continue;
        kkfile_tree tree;
        source_status problem;
        // refused before it is taken
        const std::string huge = with_window(c.file, c.largest_window);
        EXPECT_EQ(read_bytes(dir, huge, c.make, problem, tree), source_code::memory_limit) << c.file;
        EXPECT_GE(problem.memory_needed, std::uint64_t(1) << 30) << c.file;
        // 256 MiB: refused by default, read when the limit allows it
        const std::string large = with_window(c.file, 28);
        EXPECT_EQ(read_bytes(dir, large, c.make, problem, tree), source_code::memory_limit) << c.file;
        const decoder_maker allowing = [&c] {
            auto d = c.make();
            d->limit_memory(std::uint64_t(512) << 20);
            return d;
        };
        EXPECT_EQ(read_bytes(dir, large, allowing, problem, tree), source_code::read) << c.file;
        // the fixture's own window is well within the limit
        EXPECT_EQ(read_bytes(dir, fixture(c.file), c.make, problem, tree), source_code::read) << c.file;
    }
}

}  // namespace
}  // namespace brevano
