#pragma once

// Reading a snapshot file: its runs, and the entries of one run streamed in
// the order of compare_snapshot_paths, one at a time (a run of any size is
// never held in memory whole). What the file holds is never changed: opening
// it only finishes undoing a run that was killed part-way, as SQLite does for
// any reader, so that the previous state is what is read. A run being
// written meanwhile by another program is seen either whole as before or
// whole as after.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/snapshot_entry.h"

namespace brevano {

// Why a snapshot file could not be used.
enum class snapshot_failure {
    none,
    unopenable,    // missing or cannot be opened (reason says why)
    not_snapshot,  // not an SQLite database, or one of another program
    damaged,       // a database of ours whose pages or tables are broken
    newer_schema,  // written by a later version of this program
    locked,        // another program holds it locked for longer than we wait
    write_failed,  // (writing) the disk is full, or a write was refused
};

// One source the file has seen, as its latest run listed it.
struct snapshot_run {
    std::int64_t id = 0;
    std::string label;
    std::string source;
    std::int64_t time = 0;  // seconds since 1970 UTC
    std::string settings;   // the settings-file text of the run
    std::string program_version;
    std::string digest_kind;  // sha256, sha1, md5; "" without digests
    std::uint64_t entry_count = 0;
};

// Whether the file at path (the system's form) starts as an SQLite database
// and carries this program's application id: the test of a source that is a
// snapshot. Reads the first 100 bytes only.
bool is_snapshot_file(const std::string& path);

class snapshot_reader;

// The entries of one run, in order. Several may be open on one reader.
class snapshot_entries {
public:
    ~snapshot_entries();
    snapshot_entries(snapshot_entries&&) noexcept;
    snapshot_entries& operator=(snapshot_entries&&) noexcept;

    // The next entry into out; false at the end or on a failure (then
    // failure() is not none: a damaged file may fail part-way).
    bool next(snapshot_entry& out);
    snapshot_failure failure() const { return failure_; }
    const std::string& reason() const { return reason_; }

private:
    friend class snapshot_reader;
    friend class snapshot_writer;
    struct statement;
    explicit snapshot_entries(std::unique_ptr<statement> s);
    std::unique_ptr<statement> statement_;
    snapshot_failure failure_ = snapshot_failure::none;
    std::string reason_;
};

class snapshot_reader {
public:
    snapshot_reader();
    ~snapshot_reader();
    snapshot_reader(const snapshot_reader&) = delete;
    snapshot_reader& operator=(const snapshot_reader&) = delete;

    // Opens the file at path (the system's form) and reads its runs. False,
    // with failure() and reason() set, when it is not a snapshot this
    // program can read.
    bool open(const std::string& path);
    snapshot_failure failure() const { return failure_; }
    // The system's or SQLite's words for the failure ("database disk image
    // is malformed"); the caller names the file.
    const std::string& reason() const { return reason_; }
    // The runs, ordered by label (bytewise).
    const std::vector<snapshot_run>& runs() const { return runs_; }
    // The entries of run (one of runs()).
    snapshot_entries entries(const snapshot_run& run);

private:
    struct database;
    std::unique_ptr<database> db_;
    std::vector<snapshot_run> runs_;
    snapshot_failure failure_ = snapshot_failure::none;
    std::string reason_;
};

}  // namespace brevano
