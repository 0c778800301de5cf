/*
 * Opens and checks the snapshot file through SQLite and turns SQLite result codes into
 * snapshot_failure values, with small helpers that read columns, convert blobs to hex and back,
 * and prepare statements. connect opens the file with extended result codes and a busy wait, then
 * check_kind reads the application id, schema version and table count; open_existing needs an
 * existing snapshot, while open_for_writing also takes a new empty file, marked by has_schema
 * false.
 */
#include "files/snapshot_database.h"

#include "core/hex_digit.h"
#include "files/snapshot_schema.h"

namespace brevano {

snapshot_failure failure_of_sqlite(int rc) {
    // Extended codes are on, so the low byte gives the primary code: SQLITE_IOERR_WRITE reduces to
    // SQLITE_IOERR and so to write_failed.
    switch (rc & 0xff) {
    case SQLITE_NOTADB: return snapshot_failure::not_snapshot;
    case SQLITE_CORRUPT: return snapshot_failure::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return snapshot_failure::locked;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM: return snapshot_failure::write_failed;
    default: return snapshot_failure::unopenable;
    }
}

std::string column_text(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    // A NULL column reads as the empty text; the byte count keeps any NUL bytes inside the text.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

void hex_of_blob(const void* data, int size, std::string& hex) {
    static const char digits[] = "0123456789abcdef";
    hex.clear();
    // No data or a size of 0 gives the empty text; digits are lower case.
    if (!data || size <= 0) return;
    const auto* p = static_cast<const unsigned char*>(data);
    hex.resize(static_cast<std::size_t>(size) * 2);
    for (int i = 0; i < size; ++i) {
        hex[2 * i] = digits[p[i] >> 4];
        hex[2 * i + 1] = digits[p[i] & 15];
    }
}

std::string blob_of_hex(const std::string& hex) {
    std::string bytes;
    // An odd length or any non-hex digit gives the empty result, the same as for an empty text.
    if (hex.size() % 2) return bytes;
    bytes.resize(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = hex_value(hex[2 * i]), lo = hex_value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes[i] = static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

int prepare_run_entries(sqlite3* db, std::int64_t run, sqlite3_stmt*& out) {
    int rc = sqlite3_prepare_v2(db,
                                "SELECT path, kind, size, modified, device, inode, digest FROM entry"
                                " WHERE run = ?1 ORDER BY seq",
                                -1, &out, nullptr);
    // The statement may be prepared even when binding fails, so the caller finalizes it either
    // way.
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(out, 1, run);
    return rc;
}

snapshot_run run_of_row(sqlite3_stmt* s) {
    snapshot_run run;
    // Columns 0 to 7 are read in this order, so the query giving the row must select them in that
    // order.
    run.id = sqlite3_column_int64(s, 0);
    run.label = column_text(s, 1);
    run.source = column_text(s, 2);
    run.time = sqlite3_column_int64(s, 3);
    run.settings = column_text(s, 4);
    run.program_version = column_text(s, 5);
    run.digest_kind = column_text(s, 6);
    run.entry_count = static_cast<std::uint64_t>(sqlite3_column_int64(s, 7));
    return run;
}

snapshot_database::~snapshot_database() {
    if (handle) sqlite3_close_v2(handle);
}

bool snapshot_database::fail(int rc) {
    // Once a handle exists its message names the cause more precisely than the generic text for
    // the code.
    return fail(failure_of_sqlite(rc), handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
}

bool snapshot_database::fail(snapshot_failure f, const std::string& why) {
    failure = f;
    reason = why;
    // Always false, so callers can return fail(...) directly.
    return false;
}

bool snapshot_database::connect(const std::string& name, int flags) {
    const int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(handle, 1);
    // Waits up to snapshot_lock_wait_ms for another connection's lock before reporting busy.
    sqlite3_busy_timeout(handle, snapshot_lock_wait_ms);
    return true;
}

namespace {

// The one number a PRAGMA answers; false with rc set on failure.
bool pragma_number(sqlite3* db, const char* sql, std::int64_t& value, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        // A statement that answers no row leaves rc at SQLITE_DONE, which counts as a failure.
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(s, 0);
            rc = SQLITE_OK;
        }
    }
    // Finalizing a null statement does nothing, so this also runs after a failed prepare.
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
}

}  // namespace

bool snapshot_database::check_kind() {
    // The first statement reads the header, and finishes undoing a run that
    // was killed part-way when it left its journal behind.
    std::int64_t application = 0, version = 0, tables = 0;
    int rc = SQLITE_OK;
    if (!pragma_number(handle, "PRAGMA application_id", application, rc)) return fail(rc);
    if (!pragma_number(handle, "PRAGMA user_version", version, rc)) return fail(rc);
    if (!pragma_number(handle, "SELECT count(*) FROM sqlite_master", tables, rc)) return fail(rc);
    // No id and no tables is a new empty file, ready for a schema to be written.
    if (application == 0 && tables == 0) {
        has_schema = false;
        return true;
    }
    if (application != snapshot_application_id) return fail(snapshot_failure::not_snapshot, "not a snapshot file");
    // An older schema version passes; only a newer one is refused.
    if (version > snapshot_schema_version)
        return fail(snapshot_failure::newer_schema,
                    "written by a later version of this program (snapshot version " + std::to_string(version) +
                        ", this program reads up to " + std::to_string(snapshot_schema_version) + ")");
    has_schema = true;
    return true;
}

bool snapshot_database::open_existing(const std::string& name) {
    if (!connect(name, SQLITE_OPEN_READWRITE)) return false;
    if (!check_kind()) return false;
    // An empty file opens for writing but never as an existing snapshot.
    if (!has_schema) return fail(snapshot_failure::not_snapshot, "not a snapshot file");
    return true;
}

bool snapshot_database::open_for_writing(const std::string& name) {
    return connect(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && check_kind();
}

}  // namespace brevano
