#pragma once

// The layout of a snapshot file, an SQLite database. Its header says what it
// is: PRAGMA application_id is snapshot_application_id, and PRAGMA
// user_version the version of this layout (a file of a later version is
// refused rather than misread).
//
//   run    one row per source seen: the latest listing of that source
//          (its label unique in the file)
//   entry  the entries of each run; seq numbers them in the order of
//          compare_snapshot_paths, so reading by (run, seq) streams a run in
//          that order without sorting
//
// Unsigned 64-bit values (size, device, inode) are stored in SQLite's signed
// INTEGER with the same bits. A digest is stored as its bytes (a BLOB),
// NULL when there is none.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brevano {

// "KBRV" read as a big-endian number.
constexpr std::int32_t snapshot_application_id = 0x4B425256;
constexpr int snapshot_schema_version = 1;

// Where the SQLite header keeps the two numbers (big-endian, 4 bytes each),
// and the bytes every SQLite database starts with.
constexpr int sqlite_header_user_version_offset = 60;
constexpr int sqlite_header_application_id_offset = 68;
constexpr char sqlite_header_magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Whether the first bytes of a file (n of them) are those of a snapshot
// file: an SQLite database with this program's application id.
inline bool is_snapshot_header(const unsigned char* bytes, std::size_t n) {
    if (n < 100 || std::memcmp(bytes, sqlite_header_magic, 16) != 0) return false;
    const unsigned char* id = bytes + sqlite_header_application_id_offset;
    const std::uint32_t value = (std::uint32_t{id[0]} << 24) | (std::uint32_t{id[1]} << 16) |
                                (std::uint32_t{id[2]} << 8) | std::uint32_t{id[3]};
    return value == static_cast<std::uint32_t>(snapshot_application_id);
}

constexpr const char* snapshot_schema_sql =
    "CREATE TABLE run ("
    " id INTEGER PRIMARY KEY,"
    " label TEXT NOT NULL UNIQUE,"        // the top-level folder it is listed under
    " source TEXT NOT NULL,"              // the source as given
    " time INTEGER NOT NULL,"             // when the run started, seconds since 1970 UTC
    " settings TEXT NOT NULL,"            // the run's settings, as a settings file
    " program_version TEXT NOT NULL,"
    " digest_kind TEXT NOT NULL,"         // sha256, sha1, md5; '' without digests
    " entry_count INTEGER NOT NULL"
    ");"
    "CREATE TABLE entry ("
    " run INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " path TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"             // entry_kind: 0 file, 1 folder, 2 link
    " size INTEGER NOT NULL,"
    " modified INTEGER NOT NULL,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL,"
    " digest BLOB,"
    " PRIMARY KEY (run, seq)"
    ") WITHOUT ROWID;";

}  // namespace brevano
