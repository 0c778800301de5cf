/*
 * Writes archives for the listing tests. write_zip stores each member through minizip with deflate
 * and one fixed date. tar_bytes builds ustar records in memory: a 512-byte header per member, data
 * padded to a 512 boundary, and two zero blocks at the end. write_tar saves those bytes, and
 * write_gzip compresses any bytes into a .gz file, often tar_bytes output. A member whose name
 * ends in "/" becomes a folder entry.
 */
#pragma once

// Archives written by the tests: zip through minizip, tar by hand (ustar
// headers), gzip through zlib.

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace brevano::test {

struct member {
    std::string name;  // "/" separated; a folder ends in "/"
    std::string data;
};

inline bool write_zip(const std::string& path, const std::vector<member>& members) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    for (const member& m : members) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2020};  // 2020-01-01 12:00:00
        // The per-member calls' results are ignored; only zipClose decides what write_zip returns.
        zipOpenNewFileInZip(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, m.data.data(), static_cast<unsigned>(m.data.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

inline std::string tar_bytes(const std::vector<member>& members, long mtime = 1000000000) {
    std::string out;
    for (const member& m : members) {
        char h[512] = {};
        // The name field is 100 bytes, so snprintf keeps at most 99 characters and the NUL.
        std::snprintf(h, 100, "%s", m.name.c_str());
        std::snprintf(h + 100, 8, "%07o", 0644);
        std::snprintf(h + 108, 8, "%07o", 0);
        std::snprintf(h + 116, 8, "%07o", 0);
        bool folder = !m.name.empty() && m.name.back() == '/';
        // Size and mtime are 11 octal digits plus a NUL, filling their 12-byte fields.
        std::snprintf(h + 124, 12, "%011lo", static_cast<unsigned long>(m.data.size()));
        std::snprintf(h + 136, 12, "%011lo", static_cast<unsigned long>(mtime));
        // Type '5' marks a folder and '0' a regular file.
        h[156] = folder ? '5' : '0';
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        // The checksum is summed with its own 8 bytes counted as spaces. It is then written as six
        // octal digits and a NUL, which leaves the eighth byte a space.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        std::snprintf(h + 148, 8, "%06o", sum);
        out.append(h, 512);
        out += m.data;
        // Pads the data to the next 512 boundary: 3 bytes of data get 509 zeros, and exactly 512
        // bytes get none.
        out.append((512 - m.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of the archive.
    out.append(1024, '\0');
    return out;
}

inline void write_tar(const std::string& path, const std::vector<member>& members) {
    std::ofstream(path, std::ios::binary) << tar_bytes(members);
}

inline void write_gzip(const std::string& path, const std::string& data) {
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
    gzclose(gz);
}

}  // namespace brevano::test
