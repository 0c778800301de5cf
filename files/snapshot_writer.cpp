#include "files/snapshot_writer.h"

#include <cstdlib>
#include <cstring>

#include "files/snapshot_database.h"
#include "files/snapshot_schema.h"
#include "platform/environment.h"
#include "platform/library_file_access.h"

namespace brevano {

struct snapshot_writer::state : snapshot_database {
    sqlite3_stmt* insert = nullptr;
    bool in_transaction = false;
    std::int64_t run_id = 0;
    std::int64_t seq = 0;
    // The entries the run of the same label had, read alongside the new
    // ones: an entry equal to the one it had at its place is not written
    // again, so that a run that finds little changed changes few pages of
    // the file. The query is reset before every write and started again
    // after it, so it is never open across a change of the table.
    sqlite3_stmt* old_rows = nullptr;
    bool old_started = false;  // old_rows is bound and stepped
    bool old_row = false;      // old_rows holds a row
    // tests: end the program abruptly after this many entries (0: never),
    // as a run killed between its writes would
    std::int64_t exit_after = 0;

    ~state() {
        sqlite3_finalize(insert);
        sqlite3_finalize(old_rows);
        if (in_transaction) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool exec(const char* sql) {
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || fail(rc);
    }

    // Runs one statement with numbers bound to ?1, ?2...
    bool run_statement(const char* sql, const std::int64_t* values, int count) {
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &q, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < count; ++i) rc = sqlite3_bind_int64(q, i + 1, values[i]);
        if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(handle);
        sqlite3_finalize(q);
        return rc == SQLITE_OK || fail(rc);
    }

    // Whether the entry at seq in the run of the same label equals e (its
    // digest as bytes); moves the reading of the old entries along.
    bool same_as_before(const snapshot_entry& e, const std::string& digest);
};

snapshot_writer::snapshot_writer() : state_(std::make_unique<state>()) {}
snapshot_writer::~snapshot_writer() = default;

snapshot_failure snapshot_writer::failure() const { return state_->failure; }
const std::string& snapshot_writer::reason() const { return state_->reason; }

bool snapshot_writer::open(const std::string& path) {
    state& s = *state_;
    if (!s.open_for_writing(native_file_name(path))) return false;
    // tests: a smaller file limit stands for a full disk
    const std::string page_limit = environment_value("BREVANO_SNAPSHOT_PAGE_LIMIT");
    if (!page_limit.empty()) {
        const std::string sql = "PRAGMA max_page_count = " + std::to_string(std::atoll(page_limit.c_str()));
        if (!s.exec(sql.c_str())) return false;
    }
    s.exit_after = std::atoll(environment_value("BREVANO_SNAPSHOT_EXIT_AFTER").c_str());
    if (!s.exec("BEGIN IMMEDIATE")) return false;
    s.in_transaction = true;
    // read again under the lock: another run may have made the file meanwhile
    if (!s.has_schema) {
        std::int64_t tables = 0;
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(s.handle, "SELECT count(*) FROM sqlite_master", -1, &q, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) tables = sqlite3_column_int64(q, 0);
        else rc = sqlite3_errcode(s.handle);
        sqlite3_finalize(q);
        if (rc != SQLITE_OK) return s.fail(rc);
        if (tables > 0) return s.fail(snapshot_failure::not_snapshot, "not a snapshot file");
        const std::string setup = std::string(snapshot_schema_sql) +
                                  "PRAGMA application_id = " + std::to_string(snapshot_application_id) +
                                  ";PRAGMA user_version = " + std::to_string(snapshot_schema_version) + ";";
        if (!s.exec(setup.c_str())) return false;
        s.has_schema = true;
    }
    // a file whose run table cannot be read is refused before the source is
    if (!s.exec("SELECT count(*) FROM run")) {
        if (s.failure == snapshot_failure::unopenable) s.failure = snapshot_failure::damaged;
        return false;
    }
    return true;
}

bool snapshot_writer::previous_run(const std::string& label, snapshot_run& out) {
    state& s = *state_;
    sqlite3_stmt* q = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(s.handle, (std::string(run_columns) + " WHERE label = ?1").c_str(), -1, &q, nullptr) ==
            SQLITE_OK &&
        sqlite3_bind_text(q, 1, label.data(), static_cast<int>(label.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        out = run_of_row(q);
        found = true;
    }
    sqlite3_finalize(q);
    return found;
}

snapshot_entries snapshot_writer::entries(const snapshot_run& run) {
    auto q = std::make_unique<snapshot_entries::statement>();
    const int rc = prepare_run_entries(state_->handle, run.id, q->select);
    if (rc == SQLITE_OK) return snapshot_entries(std::move(q));
    snapshot_entries failed(nullptr);
    failed.failure_ = failure_of_sqlite(rc);
    failed.reason_ = sqlite3_errmsg(state_->handle);
    return failed;
}

bool snapshot_writer::begin_run(snapshot_run run) {
    state& s = *state_;
    if (!s.in_transaction) return false;
    snapshot_run previous;
    const bool again = previous_run(run.label, previous);
    // a source seen before keeps its run row; its entries are replaced
    // where they differ
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(s.handle,
                                again ? "UPDATE run SET source = ?2, time = ?3, settings = ?4, program_version = ?5,"
                                        " digest_kind = ?6, entry_count = 0 WHERE id = ?7"
                                      : "INSERT INTO run (label, source, time, settings, program_version,"
                                        " digest_kind, entry_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)",
                                -1, &q, nullptr);
    auto bind_text = [&](int i, const std::string& t) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(q, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    };
    if (!again) bind_text(1, run.label);
    bind_text(2, run.source);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 3, run.time);
    bind_text(4, run.settings);
    bind_text(5, run.program_version);
    bind_text(6, run.digest_kind);
    if (rc == SQLITE_OK && again) rc = sqlite3_bind_int64(q, 7, previous.id);
    if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
    sqlite3_finalize(q);
    if (rc != SQLITE_OK) return s.fail(rc);
    s.run_id = again ? previous.id : sqlite3_last_insert_rowid(s.handle);
    s.seq = 0;
    s.old_started = false;
    s.old_row = false;
    rc = sqlite3_prepare_v2(s.handle,
                            "INSERT OR REPLACE INTO entry (run, seq, path, kind, size, modified, device, inode, digest)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                            -1, &s.insert, nullptr);
    if (rc == SQLITE_OK && again)
        rc = sqlite3_prepare_v2(s.handle,
                                "SELECT seq, path, kind, size, modified, device, inode, digest FROM entry"
                                " WHERE run = ?1 AND seq >= ?2 ORDER BY seq",
                                -1, &s.old_rows, nullptr);
    return rc == SQLITE_OK || s.fail(rc);
}

bool snapshot_writer::state::same_as_before(const snapshot_entry& e, const std::string& digest) {
    if (!old_rows) return false;
    if (!old_started) {
        sqlite3_reset(old_rows);
        if (sqlite3_bind_int64(old_rows, 1, run_id) != SQLITE_OK || sqlite3_bind_int64(old_rows, 2, seq) != SQLITE_OK)
            return false;
        old_started = true;
        old_row = sqlite3_step(old_rows) == SQLITE_ROW;
    }
    if (!old_row) {
        // none left: what follows is all new
        sqlite3_finalize(old_rows);
        old_rows = nullptr;
        return false;
    }
    sqlite3_stmt* r = old_rows;
    const bool same =
        sqlite3_column_int64(r, 0) == seq &&
        static_cast<std::size_t>(sqlite3_column_bytes(r, 1)) == e.path.size() &&
        std::memcmp(sqlite3_column_text(r, 1), e.path.data(), e.path.size()) == 0 &&
        sqlite3_column_int(r, 2) == static_cast<int>(e.kind) &&
        sqlite3_column_int64(r, 3) == static_cast<sqlite3_int64>(e.size) && sqlite3_column_int64(r, 4) == e.modified &&
        sqlite3_column_int64(r, 5) == static_cast<sqlite3_int64>(e.device) &&
        sqlite3_column_int64(r, 6) == static_cast<sqlite3_int64>(e.inode) &&
        sqlite3_column_type(r, 7) == (digest.empty() ? SQLITE_NULL : SQLITE_BLOB) &&
        static_cast<std::size_t>(sqlite3_column_bytes(r, 7)) == digest.size() &&
        (digest.empty() || std::memcmp(sqlite3_column_blob(r, 7), digest.data(), digest.size()) == 0);
    if (same) {
        old_row = sqlite3_step(old_rows) == SQLITE_ROW;
    } else {
        // the row is written over: the reading starts again after it
        sqlite3_reset(old_rows);
        old_started = false;
    }
    return same;
}

bool snapshot_writer::add(const snapshot_entry& e) {
    state& s = *state_;
    if (!s.insert) return false;
    const std::string digest = blob_of_hex(e.digest);
    if (!s.same_as_before(e, digest)) {
        sqlite3_stmt* q = s.insert;
        sqlite3_reset(q);
        int rc = sqlite3_bind_int64(q, 1, s.run_id);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 2, s.seq);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(q, 3, e.path.data(), static_cast<int>(e.path.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(q, 4, static_cast<int>(e.kind));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 5, static_cast<sqlite3_int64>(e.size));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 6, e.modified);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 7, static_cast<sqlite3_int64>(e.device));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 8, static_cast<sqlite3_int64>(e.inode));
        if (rc == SQLITE_OK)
            rc = digest.empty() ? sqlite3_bind_null(q, 9)
                                : sqlite3_bind_blob(q, 9, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
        if (rc != SQLITE_OK) return s.fail(rc);
    }
    ++s.seq;
    if (s.exit_after > 0 && s.seq >= s.exit_after) {
        // what the run has written so far goes to the file, as a cache that
        // overflows would send it, before the program ends mid-run
        sqlite3_db_cacheflush(s.handle);
        std::_Exit(99);
    }
    return true;
}

bool snapshot_writer::commit() {
    state& s = *state_;
    if (!s.in_transaction) return false;
    sqlite3_finalize(s.insert);
    s.insert = nullptr;
    sqlite3_finalize(s.old_rows);
    s.old_rows = nullptr;
    // what the run had beyond its new end goes
    const std::int64_t ids[] = {s.run_id, s.seq};
    if (!s.run_statement("DELETE FROM entry WHERE run = ?1 AND seq >= ?2", ids, 2)) return false;
    const std::int64_t count[] = {s.seq, s.run_id};
    if (!s.run_statement("UPDATE run SET entry_count = ?1 WHERE id = ?2", count, 2)) return false;
    if (!s.exec("COMMIT")) return false;
    s.in_transaction = false;
    return true;
}

}  // namespace brevano
