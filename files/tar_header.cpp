#include "files/tar_header.h"

#include <limits>

namespace brevano {

std::uint64_t octal_field(const unsigned char* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        unsigned char b = bytes[i];
        if (b == 0) break;
        if (b == ' ') continue;
        value = value * 8 + static_cast<std::uint64_t>(b - '0');
    }
    return value;
}

std::int64_t tar_number(const unsigned char* bytes, std::size_t width) {
    if (width == 0 || !(bytes[0] & 0x80))
        return static_cast<std::int64_t>(octal_field(bytes, width));
    // Base-256: bit 6 of the first byte is the sign of a two's-complement
    // number whose remaining bits follow big-endian. A value beyond 64 bits
    // stays at the end of the range it lies beyond rather than wrapping (a
    // huge size must not come out as a small one).
    const bool negative = (bytes[0] & 0x40) != 0;
    std::uint64_t value = negative ? ~std::uint64_t{0} : 0;
    value = (value << 7) | (bytes[0] & 0x7f);
    for (std::size_t i = 1; i < width; ++i) {
        const std::uint64_t top = value >> 55;  // the bits a shift by 8 would push out, and the new sign bit
        if (top != (negative ? 0x1ff : 0))
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = (value << 8) | bytes[i];
    }
    return static_cast<std::int64_t>(value);
}

namespace {

bool in_checksum_field(std::size_t i) {
    return i >= tar_field::checksum &&
           i < tar_field::checksum + tar_field::checksum_width;
}

}  // namespace

std::uint32_t header_checksum(const unsigned char* block) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < tar_block_size; ++i)
        sum += in_checksum_field(i) ? ' ' : block[i];
    return sum;
}

bool header_checksum_matches(const unsigned char* block) {
    std::uint64_t stored =
        octal_field(block + tar_field::checksum, tar_field::checksum_width);
    if (stored == header_checksum(block)) return true;
    std::int64_t signed_sum = 0;
    for (std::size_t i = 0; i < tar_block_size; ++i)
        signed_sum += in_checksum_field(i) ? ' ' : static_cast<signed char>(block[i]);
    return static_cast<std::int64_t>(stored) == signed_sum;
}

}  // namespace brevano
