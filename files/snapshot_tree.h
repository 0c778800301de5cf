#pragma once

// A snapshot file read as a source: the entries of its runs as a tree, as
// an archive's members are placed. One run lists its entries at the top, as
// a listing of its source would; several runs each lie in a top-level
// folder named by their label.

#include <string>

#include "files/file_tree.h"
#include "files/snapshot_reader.h"

namespace brevano {

// Fills an empty tree from the snapshot file at path (the system's form).
// none on success; otherwise the failure, with the reason in reason and the
// tree left as far as it came.
snapshot_failure read_snapshot_tree(const std::string& path, kkfile_tree& tree, std::string& reason);

}  // namespace brevano
