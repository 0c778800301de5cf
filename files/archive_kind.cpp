/*
 * Tells what kind of archive a file is, first by the last extension of its name and only when that
 * names nothing by the file's contents. The contents test reads the file's first bytes and matches
 * them against a signature table, then a snapshot header, and last scans the file's tail for a zip
 * end record. Once the file is open, it is closed before the answer on every path.
 */
#include "files/archive_kind.h"

#include "files/snapshot_schema.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/kkval.h"
#include "files/file_io.h"

namespace brevano {

// Message text only; no kind is decided by it, so a kind added to either table needs its own
// mention here.
const char known_archive_kinds[] =
    ".tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst and .zip, also a zip under another name "
    "(.whl, .jar, .epub, .apk, .docx)";

namespace {

// Matched against the lowercased last extension, so ".GZ" and ".gz" give the same kind.
const struct {
    const char* extension;
    archive_kind kind;
} kinds_by_extension[] = {
    {".zip", archive_kind::zip},        {".tar", archive_kind::tar},
    {".gz", archive_kind::tar_gz},      {".tgz", archive_kind::tar_gz},
    {".tar_gz", archive_kind::tar_gz},  {".bz2", archive_kind::tar_bzip2},
    {".tbz", archive_kind::tar_bzip2},  {".tbz2", archive_kind::tar_bzip2},
    {".tb2", archive_kind::tar_bzip2},  {".xz", archive_kind::tar_xz},
    {".txz", archive_kind::tar_xz},     {".zst", archive_kind::tar_zstd},
    {".tzst", archive_kind::tar_zstd},
};

// The bytes each kind starts with (a tar: "ustar" in its first header).
const struct {
    std::size_t offset;
    const char* bytes;
    std::size_t length;
    archive_kind kind;
} kinds_by_signature[] = {
    {0, "PK\x03\x04", 4, archive_kind::zip},
    {0, "PK\x05\x06", 4, archive_kind::zip},  // a zip without members
    {0, "\x1f\x8b", 2, archive_kind::tar_gz},
    {0, "BZh", 3, archive_kind::tar_bzip2},
    {0, "\xfd" "7zXZ\x00", 6, archive_kind::tar_xz},
    {0, "\x28\xb5\x2f\xfd", 4, archive_kind::tar_zstd},
    {257, "ustar", 5, archive_kind::tar},
};

// Enough bytes for every signature: the furthest one ends at 257 + 5 = 262.
constexpr int signature_bytes = 262;

// Reads width bytes as an unsigned little-endian number, starting from the highest-addressed byte;
// bytes {0x34, 0x12} with width 2 give 0x1234.
std::uint32_t little_endian(const unsigned char* bytes, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// A zip's end record: its signature, a comment that ends within the file,
// and a directory (where its place is given) before the record.
bool is_end_record(const unsigned char* at, std::size_t after_record, std::uint64_t record_offset) {
    // Where either directory field holds this value the real figures are kept elsewhere, so the
    // placement test is skipped and the record accepted.
    constexpr std::uint32_t zip64_placeholder = 0xffffffffu;
    if (std::memcmp(at, "PK\x05\x06", 4) != 0 || little_endian(at + 20, 2) > after_record) return false;
    const std::uint32_t size = little_endian(at + 12, 4), offset = little_endian(at + 16, 4);
    return size == zip64_placeholder || offset == zip64_placeholder ||
           std::uint64_t{size} + offset <= record_offset;
}

// A zip archive read from its end, where its end record is: found behind
// a program or other data in front of it (a self-extracting archive), as
// the zip reader finds it. The record is within its length and the longest
// comment of the end.
bool ends_as_zip(file_handle h) {
    constexpr std::int64_t record = 22, longest_comment = 0xffff;
    const std::int64_t size = file_size(h);
    if (size < record) return false;
    // Only the last 22 + 65535 bytes can hold the record: a file of 1000 bytes is read whole from
    // 0, one of 100000 bytes from 100000 - 65557 = 34443.
    const std::int64_t start = size > record + longest_comment ? size - record - longest_comment : 0;
    if (seek(h, start, seek_origin::begin) != start) return false;
    kkval tail("");
    const int n = read_bytes(tail, static_cast<int>(size - start), h);
    if (n < record) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(tail.text());
    const std::size_t length = static_cast<std::size_t>(n);
    // Scans from the last place a whole record fits back to the start, so the record nearest the
    // end is tried first; with 100 bytes read, at runs from 78 down to 0, and at 78 after_record
    // is 0, allowing no comment.
    for (std::size_t at = length - record + 1; at-- > 0;)
        if (bytes[at] == 'P' && is_end_record(bytes + at, length - at - record, static_cast<std::uint64_t>(start) + at))
            return true;
    return false;
}

archive_kind archive_kind_by_signature(const kkval& path) {
    file_handle h = open_file(path, kkval("r"));
    if (h == invalid_file_handle) return archive_kind::unknown;
    kkval head("");
    const int n = read_bytes(head, signature_bytes, h);
    archive_kind kind = archive_kind::unknown;
    // A failed read leaves length 0, so no signature or header test can match.
    const std::size_t length = n > 0 ? static_cast<std::size_t>(head.length()) : 0;
    for (const auto& s : kinds_by_signature) {
        if (s.offset + s.length <= length && std::memcmp(head.text() + s.offset, s.bytes, s.length) == 0) {
            kind = s.kind;
            break;
        }
    }
    if (kind == archive_kind::unknown &&
        is_snapshot_header(reinterpret_cast<const unsigned char*>(head.text()), length))
        kind = archive_kind::snapshot;
    // ends_as_zip seeks for itself, so the position the read above left does not matter; it runs
    // only after a read that got bytes.
    if (kind == archive_kind::unknown && n > 0 && ends_as_zip(h)) kind = archive_kind::zip;
    close_file(h);
    return kind;
}

}  // namespace

archive_kind archive_kind_by_name(const std::string& name) {
    // Only the last dot counts: "a.tar.gz" gives ".gz"; a name without any dot is unknown.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return archive_kind::unknown;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& k : kinds_by_extension)
        if (extension == k.extension) return k.kind;
    return archive_kind::unknown;
}

// The name wins over the contents: a file named ".zip" is answered zip without being opened.
archive_kind archive_kind_of(const kkval& path) {
    const std::string name(path.text(), static_cast<std::size_t>(path.length()));
    const archive_kind by_name = archive_kind_by_name(name);
    return by_name != archive_kind::unknown ? by_name : archive_kind_by_signature(path);
}

}  // namespace brevano
