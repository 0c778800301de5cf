/*
 * Orders, checks and reads snapshot files. compare_snapshot_paths gives the order entries are
 * stored and streamed in. is_snapshot_file tests a file's first 100 bytes without opening it as a
 * database. snapshot_reader::open opens the file through snapshot_database and loads every run
 * row, sorted by label. entries then prepares a per-run query on that same connection, and
 * snapshot_entries::next steps it one row per call, turning each row into a snapshot_entry.
 */
#include "files/snapshot_reader.h"

#include <sqlite3.h>

#include <cstring>

#include "files/snapshot_database.h"
#include "files/snapshot_schema.h"
#include "platform/library_file_access.h"
#include "platform/os_calls.h"

namespace brevano {

// Example: "a/b" against "a.b" differ at index 1; "/" wins, so "a/b" comes first although "." is
// the lower byte. This keeps a folder's contents ahead of siblings such as "a.b".
int compare_snapshot_paths(const std::string& a, const std::string& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (a[i] == '/') return -1;
        if (b[i] == '/') return 1;
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    // Equal up to the shorter length: the prefix comes first, so "a" precedes "a/b".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool is_snapshot_file(const std::string& path) {
    os::open_request request;
    request.access = os::file_access::read;
    const os::handle file = os::open_file(path, request);
    if (file == os::invalid_handle) return false;
    unsigned char header[100];
    int got = 0;
    // A read may return fewer bytes than asked, hence the loop. A file shorter than 100 bytes
    // leaves got below 100, which is_snapshot_header refuses.
    while (got < static_cast<int>(sizeof header)) {
        const int n = os::read_file(file, header + got, static_cast<int>(sizeof header) - got);
        if (n <= 0) break;
        got += n;
    }
    os::close_file(file);
    return is_snapshot_header(header, static_cast<std::size_t>(got));
}

snapshot_entries::snapshot_entries(std::unique_ptr<statement> s) : statement_(std::move(s)) {}
snapshot_entries::~snapshot_entries() = default;
snapshot_entries::snapshot_entries(snapshot_entries&&) noexcept = default;
snapshot_entries& snapshot_entries::operator=(snapshot_entries&&) noexcept = default;

bool snapshot_entries::next(snapshot_entry& out) {
    // After the end or a failure, statement_ is released or failure_ is set, so later calls return
    // false without stepping again.
    if (!statement_ || !statement_->select || failure_ != snapshot_failure::none) return false;
    sqlite3_stmt* s = statement_->select;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) {
        statement_.reset();
        return false;
    }
    if (rc != SQLITE_ROW) {
        failure_ = failure_of_sqlite(rc);
        reason_ = sqlite3_errmsg(sqlite3_db_handle(s));
        statement_.reset();
        return false;
    }
    const unsigned char* path = sqlite3_column_text(s, 0);
    // The byte count is used so the path keeps its exact length; a NULL column gives an empty
    // path.
    out.path.assign(path ? reinterpret_cast<const char*>(path) : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const int kind = sqlite3_column_int(s, 1);
    // Any kind number other than 1 or 2 is read as a file.
    out.kind = kind == 1 ? entry_kind::folder : kind == 2 ? entry_kind::link : entry_kind::file;
    out.size = static_cast<std::uint64_t>(sqlite3_column_int64(s, 2));
    out.modified = sqlite3_column_int64(s, 3);
    out.device = static_cast<std::uint64_t>(sqlite3_column_int64(s, 4));
    out.inode = static_cast<std::uint64_t>(sqlite3_column_int64(s, 5));
    // A NULL digest has zero bytes, giving an empty hex digest.
    hex_of_blob(sqlite3_column_blob(s, 6), sqlite3_column_bytes(s, 6), out.digest);
    return true;
}

struct snapshot_reader::database : snapshot_database {};

snapshot_reader::snapshot_reader() = default;
snapshot_reader::~snapshot_reader() = default;

bool snapshot_reader::open(const std::string& path) {
    // Each open replaces db_ and runs_. On failure db_ is left null, so entries() then reports
    // "not open".
    db_ = std::make_unique<database>();
    runs_.clear();
    if (!db_->open_existing(native_file_name(path))) {
        failure_ = db_->failure;
        reason_ = db_->reason;
        db_.reset();
        return false;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_->handle, (std::string(run_columns) + " ORDER BY label").c_str(), -1, &s, nullptr);
    // rc is set back to OK after each row so the loop goes on. A clean end leaves SQLITE_DONE.
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        runs_.push_back(run_of_row(s));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        // a database of ours without its tables is as broken as one with bad pages
        failure_ = rc == SQLITE_ERROR ? snapshot_failure::damaged : failure_of_sqlite(rc);
        reason_ = sqlite3_errmsg(db_->handle);
        runs_.clear();
        db_.reset();
        return false;
    }
    failure_ = snapshot_failure::none;
    reason_.clear();
    return true;
}

snapshot_entries snapshot_reader::entries(const snapshot_run& run) {
    auto s = std::make_unique<snapshot_entries::statement>();
    // SQLITE_MISUSE stands when no database is open, and failure_of_sqlite maps it to a failure.
    int rc = SQLITE_MISUSE;
    if (db_) {
        rc = prepare_run_entries(db_->handle, run.id, s->select);
    }
    if (rc == SQLITE_OK) return snapshot_entries(std::move(s));
    snapshot_entries failed(nullptr);
    failed.failure_ = failure_of_sqlite(rc);
    failed.reason_ = db_ ? sqlite3_errmsg(db_->handle) : "not open";
    return failed;
}

}  // namespace brevano
