#pragma once

// The SQLite connection behind the snapshot reader and writer: opening a
// file and telling whether it is a snapshot this program can use.

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "files/snapshot_reader.h"

namespace brevano {

struct snapshot_database {
    sqlite3* handle = nullptr;
    snapshot_failure failure = snapshot_failure::none;
    std::string reason;

    snapshot_database() = default;
    ~snapshot_database();
    snapshot_database(const snapshot_database&) = delete;
    snapshot_database& operator=(const snapshot_database&) = delete;

    // Opens an existing file (name in the C library's form) and checks that
    // it is a snapshot of a version this program reads. A file that cannot
    // be written is read all the same.
    bool open_existing(const std::string& name);
    // Opens the file for writing, making it when it is missing. A new or
    // empty file passes as a snapshot with no tables yet (has_schema false).
    bool open_for_writing(const std::string& name);
    bool has_schema = false;

    // Sets failure and reason from a failed call's code; false.
    bool fail(int rc);
    bool fail(snapshot_failure f, const std::string& why);

private:
    bool connect(const std::string& name, int flags);
    bool check_kind();
};

struct snapshot_entries::statement {
    sqlite3_stmt* select = nullptr;
    ~statement() { sqlite3_finalize(select); }
};
// The query of the entries of the run with this id, in their order.
int prepare_run_entries(sqlite3* db, std::int64_t run, sqlite3_stmt*& out);

// The columns of a run, as run_of_row reads them.
constexpr const char* run_columns =
    "SELECT id, label, source, time, settings, program_version, digest_kind, entry_count FROM run";
snapshot_run run_of_row(sqlite3_stmt* s);

snapshot_failure failure_of_sqlite(int rc);
std::string column_text(sqlite3_stmt* s, int column);
// The lower-case hexadecimal of size bytes, into hex (its room kept).
void hex_of_blob(const void* data, int size, std::string& hex);
// The bytes of a lower-case or upper-case hexadecimal text; empty for any
// other text.
std::string blob_of_hex(const std::string& hex);
// How long a run waits for another program's lock on the file before it
// reports the file locked.
constexpr int snapshot_lock_wait_ms = 2000;

}  // namespace brevano
