#include "files/snapshot_writer.h"

#include <cstdlib>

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
    // tests: end the program abruptly after this many entries (0: never),
    // as a run killed between its writes would
    std::int64_t exit_after = 0;

    ~state() {
        sqlite3_finalize(insert);
        if (in_transaction) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool exec(const char* sql) {
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || fail(rc);
    }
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
    if (sqlite3_prepare_v2(s.handle,
                           "SELECT id, label, source, time, settings, program_version, digest_kind, entry_count"
                           " FROM run WHERE label = ?1",
                           -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(q, 1, label.data(), static_cast<int>(label.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        out.id = sqlite3_column_int64(q, 0);
        out.label = column_text(q, 1);
        out.source = column_text(q, 2);
        out.time = sqlite3_column_int64(q, 3);
        out.settings = column_text(q, 4);
        out.program_version = column_text(q, 5);
        out.digest_kind = column_text(q, 6);
        out.entry_count = static_cast<std::uint64_t>(sqlite3_column_int64(q, 7));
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
    if (previous_run(run.label, previous)) {
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(s.handle, "DELETE FROM entry WHERE run = ?1; ", -1, &q, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 1, previous.id);
        if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
        sqlite3_finalize(q);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v2(s.handle, "DELETE FROM run WHERE id = ?1", -1, &q, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 1, previous.id);
            if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
            sqlite3_finalize(q);
        }
        if (rc != SQLITE_OK) return s.fail(rc);
    }
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(s.handle,
                                "INSERT INTO run (label, source, time, settings, program_version, digest_kind,"
                                " entry_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)",
                                -1, &q, nullptr);
    auto bind_text = [&](int i, const std::string& t) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(q, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    };
    bind_text(1, run.label);
    bind_text(2, run.source);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 3, run.time);
    bind_text(4, run.settings);
    bind_text(5, run.program_version);
    bind_text(6, run.digest_kind);
    if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
    sqlite3_finalize(q);
    if (rc != SQLITE_OK) return s.fail(rc);
    s.run_id = sqlite3_last_insert_rowid(s.handle);
    s.seq = 0;
    rc = sqlite3_prepare_v2(s.handle,
                            "INSERT INTO entry (run, seq, path, kind, size, modified, device, inode, digest)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                            -1, &s.insert, nullptr);
    return rc == SQLITE_OK || s.fail(rc);
}

bool snapshot_writer::add(const snapshot_entry& e) {
    state& s = *state_;
    if (!s.insert) return false;
    sqlite3_stmt* q = s.insert;
    const std::string digest = blob_of_hex(e.digest);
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
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(s.handle, "UPDATE run SET entry_count = ?1 WHERE id = ?2", -1, &q, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 1, s.seq);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(q, 2, s.run_id);
    if (rc == SQLITE_OK) rc = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.handle);
    sqlite3_finalize(q);
    if (rc != SQLITE_OK) return s.fail(rc);
    if (!s.exec("COMMIT")) return false;
    s.in_transaction = false;
    return true;
}

}  // namespace brevano
