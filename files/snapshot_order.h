#pragma once

// A tree's entries in the order a snapshot file keeps them
// (compare_snapshot_paths), each with its path below the tree's top, without
// sorting the paths themselves: a folder, then what it holds, siblings by
// the bytes of their names is that order. And what a snapshot keeps of each.

#include <functional>
#include <string>

#include "files/entry_identity.h"
#include "files/file_digests.h"
#include "files/file_tree.h"
#include "files/snapshot_entry.h"

namespace brevano {

// Hands each node of tree to visit with its path ("/" between names; valid
// during the call only), in the order of compare_snapshot_paths. Stops at
// the first false visit answers, and answers false then.
bool visit_in_snapshot_order(const kkfile_tree& tree,
                             const std::function<bool(const kkfile_node&, const std::string&)>& visit);

// The entry a snapshot keeps of node n at path, with its digest (when
// digests hold one) and identity (when identities hold one).
void snapshot_entry_of(const kkfile_node& n, const std::string& path, const file_digests* digests,
                       const entry_identities* identities, snapshot_entry& out);

}  // namespace brevano
