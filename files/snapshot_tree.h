#pragma once

// A snapshot file read as a source: the entries of its runs as a tree, as
// an archive's members are placed. One run lists its entries at the top, as
// a listing of its source would; several runs each lie in a top-level
// folder named by their label.

#include <string>

#include "files/file_digests.h"
#include "files/file_tree.h"
#include "files/snapshot_reader.h"

namespace brevano {

// The digests the runs of a snapshot hold, of one kind: the kind asked
// for, or else that of the first run that holds any (runs of another kind
// hold none here). Once a kind is known, every file without a digest of it
// is marked as having no data to take one from.
struct stored_digests {
    std::string kind;  // sha256, sha1, md5; "" when none asked and none held
    file_digests taken;
};

// Fills an empty tree from the snapshot file at path (the system's form),
// with the digests it holds into digests (when not null). none on success;
// otherwise the failure, with the reason in reason and the tree left as far
// as it came.
snapshot_failure read_snapshot_tree(const std::string& path, kkfile_tree& tree, std::string& reason,
                                    stored_digests* digests = nullptr);

}  // namespace brevano
