#pragma once

// Writing one run into a snapshot file. Everything between open and commit
// is one transaction: the run of the same label is replaced whole, other
// runs stay as they were, and a run that ends any other way (a failure, the
// program killed) leaves the file as it was before.

#include <cstdint>
#include <memory>
#include <string>

#include "files/snapshot_entry.h"
#include "files/snapshot_reader.h"

namespace brevano {

class snapshot_writer {
public:
    snapshot_writer();
    ~snapshot_writer();  // rolls back what was not committed
    snapshot_writer(const snapshot_writer&) = delete;
    snapshot_writer& operator=(const snapshot_writer&) = delete;

    // Opens the file at path (the system's form), making it when it is
    // missing, and takes the right to write it: a file another run is
    // writing is reported locked. A file that is not a snapshot, a damaged
    // one or one of a later version is refused and left alone.
    bool open(const std::string& path);
    // The run of the file under label before this one, for what it knew.
    bool previous_run(const std::string& label, snapshot_run& out);
    snapshot_entries entries(const snapshot_run& run);

    // Starts the run (run.id and run.entry_count are set here), dropping
    // the earlier run of the same label. Entries are then added in the
    // order of compare_snapshot_paths.
    bool begin_run(snapshot_run run);
    bool add(const snapshot_entry& entry);
    // Makes the run part of the file; false when the file could not be
    // written (it then holds what it held before).
    bool commit();

    snapshot_failure failure() const;
    const std::string& reason() const;

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace brevano
