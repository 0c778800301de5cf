#pragma once

// The archives the tests write: tar byte by byte (so that each test shows its
// odd case), gzip through zlib, zip through minizip, and the records of a
// zip64 central directory for members too big to write.

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "files/tar_header.h"

namespace brevano::test {

// A member of an archive made of whole members.
struct zip_date {
    unsigned year = 2020, month = 1, day = 1, hour = 12, minute = 0, second = 0;
};
struct member {
    std::string name;  // "/" separated; a folder ends in "/"
    std::string data;
    zip_date date{};   // zip members only; tar members carry one time for all
};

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
    std::snprintf(text, sizeof text, "%0*llo", width - 1, value);
    return std::string(text, static_cast<std::size_t>(width - 1)) + '\0';
}

inline void put(std::string& block, std::size_t at, const std::string& text) {
    block.replace(at, text.size(), text);
}

inline std::string tar_header_block(const tar_entry& e) {
    std::string block(tar_block_size, '\0');
    put(block, tar_field::name, e.name.substr(0, tar_field::name_width));
    put(block, 100, "0000644");
    put(block, tar_field::size, e.size_field.empty() ? octal(e.data.size(), 12) : e.size_field);
    put(block, tar_field::mtime, e.mtime_field);
    block[tar_field::type] = e.type;
    if (!e.prefix.empty() || !e.gnu_magic) {
        put(block, tar_field::magic, std::string("ustar\0" "00", 8));
        put(block, tar_field::prefix, e.prefix);
    } else {
        put(block, tar_field::magic, std::string("ustar  \0", 8));
    }
    for (const auto& field : e.fields) put(block, field.first, field.second);
    auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    unsigned sum = header_checksum(bytes) + static_cast<unsigned>(e.checksum_delta);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    put(block, tar_field::checksum, std::string(field, 6) + '\0' + ' ');
    return block;
}

inline std::string padded(const std::string& data) {
    std::string out = data;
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

// A ustar archive of the members, each modified at mtime (seconds since 1970).
inline std::string tar_bytes(const std::vector<member>& members, long long mtime = 1000000000) {
    std::string out;
    for (const member& m : members) {
        tar_entry e;
        e.name = m.name;
        e.type = !m.name.empty() && m.name.back() == '/' ? '5' : '0';
        e.data = m.data;
        e.mtime_field = octal(static_cast<unsigned long long>(mtime), 12);
        out += tar_member_bytes(e);
    }
    return out + end_blocks();
}

inline bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

inline bool write_tar(const std::string& path, const std::vector<member>& members) {
    return write_bytes(path, tar_bytes(members));
}

inline bool write_gzip(const std::string& path, const std::string& data) {
    gzFile out = gzopen(path.c_str(), "wb");
    if (!out) return false;
    bool written = gzwrite(out, data.data(), static_cast<unsigned>(data.size())) ==
                   static_cast<int>(data.size());
    return gzclose(out) == Z_OK && written;
}

// A zip archive written with minizip, deflated; with zip64 every member
// carries the zip64 extra field, whatever its size.
inline bool write_zip(const std::string& path, const std::vector<member>& members, bool zip64 = false) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const member& m : members) {
        zip_fileinfo info{};
        // field by field: minizip's headers differ in the fields' signedness
        info.tmz_date.tm_sec = m.date.second;
        info.tmz_date.tm_min = m.date.minute;
        info.tmz_date.tm_hour = m.date.hour;
        info.tmz_date.tm_mday = m.date.day;
        info.tmz_date.tm_mon = m.date.month - 1;
        info.tmz_date.tm_year = m.date.year;
        if (zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0) != ZIP_OK) {
            ok = false;
            break;
        }
        if (!m.data.empty())
            ok = zipWriteInFileInZip(zip, m.data.data(), static_cast<unsigned>(m.data.size())) == ZIP_OK && ok;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Little-endian fields of zip records.
inline void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& s, unsigned long v) {
    put16(s, v & 0xffff);
    put16(s, (v >> 16) & 0xffff);
}
inline void put64(std::string& s, unsigned long long v) {
    put32(s, v & 0xffffffffUL);
    put32(s, (v >> 32) & 0xffffffffUL);
}

// A central directory record of a stored file; sizes of 4 GiB or more go to
// the zip64 extra field. Listing reads the central directory alone, so no
// data needs to be present. The record is made by MS-DOS (system 0 in the
// high byte of made_by) unless told otherwise; extra is appended to the extra
// field, external holds the external attributes.
inline std::string zip_directory_record(const std::string& name, unsigned long long size,
                                        const std::string& extra = "", unsigned made_by = 45,
                                        unsigned long external = 0) {
    const bool zip64 = size >= 0xffffffffULL;
    std::string record;
    put32(record, 0x02014b50);
    put16(record, made_by), put16(record, 45), put16(record, 0), put16(record, 0);
    put16(record, 0x2864), put16(record, 0x5264);  // time and date
    put32(record, 0);                                // crc
    put32(record, zip64 ? 0xffffffffUL : size), put32(record, zip64 ? 0xffffffffUL : size);
    put16(record, static_cast<unsigned>(name.size()));
    put16(record, static_cast<unsigned>((zip64 ? 4 + 16 : 0) + extra.size()));  // extra field length
    put16(record, 0), put16(record, 0), put16(record, 0), put32(record, external);
    put32(record, 0);  // local header offset
    record += name;
    if (zip64) {
        put16(record, 0x0001), put16(record, 16);
        put64(record, size), put64(record, size);
    }
    return record + extra;
}

// An extra subfield: its id, its length, its data.
inline std::string zip_extra_field(unsigned id, const std::string& data) {
    std::string field;
    put16(field, id), put16(field, static_cast<unsigned>(data.size()));
    return field + data;
}

// The classic end record, or the zip64 one with its locator in front of a
// classic record that points to it.
inline std::string zip_end_records(unsigned entries, const std::string& directory, bool zip64) {
    std::string end;
    if (zip64) {
        put32(end, 0x06064b50);
        put64(end, 44);
        put16(end, 45), put16(end, 45), put32(end, 0), put32(end, 0);
        put64(end, entries), put64(end, entries), put64(end, directory.size()), put64(end, 0);
        put32(end, 0x07064b50);  // locator
        put32(end, 0), put64(end, directory.size()), put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0), put16(end, 0);
    put16(end, zip64 ? 0xffff : entries), put16(end, zip64 ? 0xffff : entries);
    put32(end, zip64 ? 0xffffffffUL : directory.size()), put32(end, zip64 ? 0xffffffffUL : 0);
    put16(end, 0);
    return end;
}

}  // namespace brevano::test
