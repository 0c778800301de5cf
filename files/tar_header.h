#pragma once

#include <cstddef>
#include <cstdint>

namespace brevano {

constexpr std::size_t tar_block_size = 512;

// Offsets and widths of the header fields the readers use.
namespace tar_field {
constexpr std::size_t name = 0, name_width = 100;
constexpr std::size_t size = 124, size_width = 12;
constexpr std::size_t mtime = 136, mtime_width = 12;
constexpr std::size_t checksum = 148, checksum_width = 8;
constexpr std::size_t type = 156;
constexpr std::size_t magic = 257;
constexpr std::size_t prefix = 345, prefix_width = 155;
// old GNU sparse members
constexpr std::size_t sparse_extended = 482;
constexpr std::size_t sparse_real_size = 483, sparse_real_size_width = 12;
constexpr std::size_t sparse_block_extended = 504;
}  // namespace tar_field

// The value of an octal number field: up to width bytes, spaces skipped, a
// NUL ends the number, every other byte counts as one octal digit.
std::uint64_t octal_field(const unsigned char* bytes, std::size_t width);

// A number field in either form: octal, or base-256 (big-endian binary,
// first byte with its top bit set) as writers use for values octal cannot
// hold. Negative base-256 values come out negative; values beyond 64 bits
// come out as the largest (or smallest) one.
std::int64_t tar_number(const unsigned char* bytes, std::size_t width);

// Sum of the 512 header bytes as unsigned values, the 8 checksum bytes
// counted as spaces.
std::uint32_t header_checksum(const unsigned char* block);

// True when the checksum field matches the header: the unsigned sum, or the
// signed sum that some old writers stored.
bool header_checksum_matches(const unsigned char* block);

}  // namespace brevano
