#include "files/tar_header.h"

#include "tests/support/archive_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace brevano {
namespace {

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(OctalField, ReadsDigitsSkipsSpacesStopsAtNul) {
    struct {
        std::string field;
        std::size_t width;
        std::uint64_t expected;
    } cases[] = {
        {std::string("000123\0 ", 8), 8, 83},
        {"  17 ", 5, 15},
        {std::string("\0" "777", 4), 4, 0},
        {"0000001750", 10, 1000},
        {"7777", 2, 63},  // only width bytes count
        {"77777777777", 11, 8589934591ULL},  // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(octal_field(bytes(c.field), c.width), c.expected) << c.field;
}

TEST(TarNumber, ReadsOctalAndBase256) {
    std::string five_gib(12, '\0');
    five_gib[0] = static_cast<char>(0x80);
    five_gib[7] = 0x01;
    five_gib[8] = 0x40;  // 0x1'4000'0000 = 5 GiB
    EXPECT_EQ(tar_number(bytes(five_gib), 12), 5LL << 30);
    std::string minus_one(12, static_cast<char>(0xff));
    EXPECT_EQ(tar_number(bytes(minus_one), 12), -1);
    EXPECT_EQ(tar_number(bytes(std::string("00000001750\0", 12)), 12), 1000);
    // beyond 64 bits a value stays at the end of the range instead of wrapping
    // to a small one (0x17 followed by eleven zero bytes wrapped to 0)
    std::string beyond(12, '\0');
    beyond[0] = static_cast<char>(0x97);
    EXPECT_EQ(tar_number(bytes(beyond), 12), std::numeric_limits<std::int64_t>::max());
    std::string below(12, '\0');
    below[0] = static_cast<char>(0xc0);
    below[1] = 0x01;
    EXPECT_EQ(tar_number(bytes(below), 12), std::numeric_limits<std::int64_t>::min());
}

TEST(HeaderChecksum, CountsChecksumFieldAsSpaces) {
    std::string zeros(tar_block_size, '\0');
    EXPECT_EQ(header_checksum(bytes(zeros)), 8u * ' ');
    std::string filled = zeros;
    filled.replace(tar_field::checksum, 8, std::string(8, '\x7f'));
    EXPECT_EQ(header_checksum(bytes(filled)), 8u * ' ');
}

TEST(HeaderChecksum, MatchesUnsignedOrSignedSumOnly) {
    test::tar_entry entry;
    entry.name = "caf\xe9.txt";  // a byte above 127 makes the two sums differ
    std::string good = test::tar_header_block(entry);
    EXPECT_TRUE(header_checksum_matches(bytes(good)));

    // an old writer summed the bytes as signed chars
    entry.checksum_delta = -256;  // 0xe9 counted as 0xe9 - 256
    EXPECT_TRUE(header_checksum_matches(bytes(test::tar_header_block(entry))));

    entry.checksum_delta = 1;
    EXPECT_FALSE(header_checksum_matches(bytes(test::tar_header_block(entry))));
}

}  // namespace
}  // namespace brevano
