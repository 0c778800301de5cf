#pragma once

// Keeping what a listing saw in its snapshot file (--snapshot): the file is
// taken before the source is read, so that a file that cannot be used stops
// the run before anything is written; the run's entries go in after the
// digests, in one transaction, and only then is the listing written. A
// listing is thus never written without its snapshot, and a failed snapshot
// leaves the file as it was.

#include <cstdint>
#include <memory>
#include <string>

#include "files/entry_identity.h"
#include "files/file_digests.h"
#include "files/file_tree.h"
#include "files/snapshot_reader.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"

namespace brevano {

class snapshot_writer;

class listing_snapshot {
public:
    listing_snapshot();
    ~listing_snapshot();
    listing_snapshot(const listing_snapshot&) = delete;
    listing_snapshot& operator=(const listing_snapshot&) = delete;

    // Takes the file p names (nothing to do when it names none); false,
    // with failed set, when it cannot be used.
    bool open(const listing_parameters& p, build_outcome& failed);
    bool active() const { return writer_ != nullptr; }
    // The identities of the walk's entries go here.
    entry_identities& identities() { return identities_; }

    // The digests of the files of tree that the source's previous run took
    // with the same kind of digest and that are unchanged since: same
    // size, time of last write and identity. None with rehash.
    file_digests known_digests(const kkfile_tree& tree, os::digest_kind kind);

    // Writes the run of tree, with its digests (none when null), and makes
    // it part of the file; false, with failed set and the file as it was,
    // when that fails.
    bool save(const kkfile_tree& tree, const file_digests* digests, build_outcome& failed);

private:
    entry_identity identity_of(const kkfile_node& n) const;

    std::unique_ptr<snapshot_writer> writer_;
    entry_identities identities_;
    snapshot_run run_;
    bool rehash_ = false;
    std::string file_;
};

// The code of a snapshot failure.
build_result snapshot_result(snapshot_failure failure);

}  // namespace brevano
