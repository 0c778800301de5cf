/*
 * Checks read_zip_ranged against zips built on disk. Their bytes are served through a
 * ranged_zip_io that starts from the file's tail and fetches further ranges through a callback.
 * The listing must match a whole-file read while the bytes fetched stay near the size of the
 * central directory and end record. A zip that fits in the tail needs no fetch, a failed fetch
 * gives no listing, and data that is no zip is reported as not_zip.
 */
#include "files/ranged_zip_io.h"

#include "files/read_zip.h"
#include "files/remote_archive.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"
#include "tree_outline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brevano {
namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where a zip's central directory starts: the end record's field.
std::uint64_t directory_start(const std::string& zip) {
    // Finds the last end-of-central-directory signature; the directory's offset is the 4-byte
    // little-endian field 16 bytes into that record.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    std::uint64_t v = 0;
    // Built from the highest byte down: bytes 10 27 00 00 give 0x2710, that is 10000.
    for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(zip[end + 16 + i]);
    return v;
}

// A zip read the way a web server's is: its tail first, then ranges as the
// reader asks, every byte that comes counted.
struct ranged_read {
    std::vector<std::string> outline;
    source_code code;
    std::uint64_t fetched;
    int requests;
};

ranged_read read_by_range(const std::string& zip, bool fail_fetches = false) {
    // The tail handed over up front is the whole file when the file is shorter than zip_tail_size.
    const std::size_t tail = std::min<std::size_t>(zip.size(), zip_tail_size);
    int requests = 0;
    ranged_zip_io io(zip.size(), zip.size() - tail, zip.substr(zip.size() - tail),
                     [&](std::uint64_t first, std::uint64_t count, std::string& out) {
                         ++requests;
                         // Every fetched range must lie inside the file.
                         EXPECT_LE(first + count, zip.size());
                         if (fail_fetches) return false;
                         out = zip.substr(first, count);
                         return true;
                     });
    kkfile_tree tree;
    const source_code code = read_zip_ranged(io, tree).code;
    return {test::outline(tree), code, io.bytes_fetched(), requests};
}

TEST(RangedZipIo, ReadsOnlyTheEndAndTheDirectory) {
    test::temp_folder dir;
    std::vector<test::member> members;
    // 40 members of 200000 bytes put 8000000 bytes of member data before the directory.
    std::string big(200000, 'b');  // data the reader must never fetch
    for (int i = 0; i < 40; ++i) members.push_back({"data/big" + std::to_string(i) + ".bin", big});
    for (int i = 0; i < 3000; ++i) members.push_back({"names/entry-" + std::to_string(i) + ".txt", "x"});
    ASSERT_TRUE(test::write_zip(dir.path("many.zip"), members));
    const std::string zip = file_bytes(dir.path("many.zip"));
    const ranged_read r = read_by_range(zip);
    EXPECT_EQ(r.code, source_code::read);
    kkfile_tree whole;
    ASSERT_EQ(read_zip_bytes(zip, whole).code, source_code::read);
    EXPECT_EQ(r.outline, test::outline(whole));
    const std::uint64_t directory_and_end = zip.size() - directory_start(zip);
    // Fetching even one 200000-byte member would exceed the 128 KiB of slack over the directory
    // and end record.
    EXPECT_LE(r.fetched, directory_and_end + 128 * 1024);
    EXPECT_LE(r.requests, 8);
}

TEST(RangedZipIo, ASmallZipComesWithItsTail) {
    test::temp_folder dir;
    ASSERT_TRUE(test::write_zip(dir.path("small.zip"), {{"a/b.txt", "bb"}, {"c", "c"}}));
    // Fetches are set to fail, so success shows that the tail alone held the whole zip.
    const ranged_read r = read_by_range(file_bytes(dir.path("small.zip")), true);
    EXPECT_EQ(r.code, source_code::read);
    EXPECT_EQ(r.outline, (std::vector<std::string>{"a/", "a/b.txt 2", "c 1"}));
    EXPECT_EQ(r.requests, 0);
}

TEST(RangedZipIo, AFailedFetchIsNoListing) {
    test::temp_folder dir;
    std::vector<test::member> members;
    // 4000 entries make the directory too large for the tail, since a failing fetch must make this
    // read fail.
    for (int i = 0; i < 4000; ++i) members.push_back({"entry-" + std::to_string(i), std::string(40, 'x')});
    ASSERT_TRUE(test::write_zip(dir.path("z.zip"), members));
    const ranged_read r = read_by_range(file_bytes(dir.path("z.zip")), true);
    EXPECT_NE(r.code, source_code::read);
}

TEST(RangedZipIo, DataThatIsNoZip) {
    const ranged_read r = read_by_range(std::string(100000, 'n'));
    EXPECT_EQ(r.code, source_code::not_zip);
}

}  // namespace
}  // namespace brevano
