/*
 * Assembles tar bytes for tests. tar_header_block fills one 512-byte header from a tar_entry and
 * writes its checksum last, and padded rounds data up to whole blocks. tar_member_bytes joins the
 * two, pax_record writes one extended-header record, and end_blocks gives the two zero blocks that
 * close an archive.
 */
#pragma once

#include "files/tar_header.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace brevano {
namespace test {

// Builds tar archives byte by byte, so that each test shows its odd case.
struct tar_entry {
    std::string name;
    char type = '0';
    std::string data;            // the member's data blocks (padded to 512)
    std::string size_field;      // raw size field; empty: octal of data.size()
    std::string mtime_field = "00000001750";  // 1000 seconds
    std::string prefix;          // ustar prefix (sets the POSIX magic)
    bool gnu_magic = false;
    int checksum_delta = 0;      // spoil the checksum by this much
    std::vector<std::pair<std::size_t, std::string>> fields;  // other fields: offset, bytes
};

inline std::string octal(unsigned long long value, int width) {
    char text[32];
    // Writes width - 1 zero-padded octal digits and then a NUL: octal(5, 12) gives "00000000005"
    // followed by NUL.
    std::snprintf(text, sizeof text, "%0*llo", width - 1, value);
    return std::string(text, static_cast<std::size_t>(width - 1)) + '\0';
}

inline void put(std::string& block, std::size_t at, const std::string& text) {
    // Overwrites text.size() bytes in place, so the block keeps its 512 bytes as long as the field
    // fits.
    block.replace(at, text.size(), text);
}

inline std::string tar_header_block(const tar_entry& e) {
    std::string block(tar_block_size, '\0');
    put(block, tar_field::name, e.name.substr(0, tar_field::name_width));
    put(block, 100, "0000644");
    put(block, tar_field::size, e.size_field.empty() ? octal(e.data.size(), 12) : e.size_field);
    put(block, tar_field::mtime, e.mtime_field);
    block[tar_field::type] = e.type;
    // POSIX magic is written unless gnu_magic is set with no prefix, which gives the GNU "ustar"
    // followed by two spaces and NUL; a prefix always forces POSIX.
    if (!e.prefix.empty() || !e.gnu_magic) {
        put(block, tar_field::magic, std::string("ustar\0" "00", 8));
        put(block, tar_field::prefix, e.prefix);
    } else {
        put(block, tar_field::magic, std::string("ustar  \0", 8));
    }
    for (const auto& field : e.fields) put(block, field.first, field.second);
    auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    // The sum is taken from the filled block as header_checksum counts it, then shifted by
    // checksum_delta.
    unsigned sum = header_checksum(bytes) + static_cast<unsigned>(e.checksum_delta);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    put(block, tar_field::checksum, std::string(field, 6) + '\0' + ' ');
    return block;
}

inline std::string padded(const std::string& data) {
    std::string out = data;
    // Rounds up to a multiple of 512: 513 bytes become 1024, and 0 stays 0.
    out.resize((data.size() + tar_block_size - 1) / tar_block_size * tar_block_size, '\0');
    return out;
}

inline std::string tar_member_bytes(const tar_entry& e) {
    return tar_header_block(e) + padded(e.data);
}

inline std::string pax_record(const std::string& key, const std::string& value) {
    std::string body = " " + key + "=" + value + "\n";
    std::size_t length = body.size() + 1;
    while (std::to_string(length).size() + body.size() != length) ++length;
    return std::to_string(length) + body;
}

inline std::string end_blocks() { return std::string(2 * tar_block_size, '\0'); }

}  // namespace test
}  // namespace brevano
