#pragma once

// A tree's entries in the order a snapshot file keeps them
// (compare_snapshot_paths), each with its path below the tree's top, without
// sorting the paths themselves: a folder, then what it holds, siblings by
// the bytes of their names is that order.

#include <functional>
#include <string>

#include "files/file_tree.h"

namespace brevano {

// Hands each node of tree to visit with its path ("/" between names; valid
// during the call only), in the order of compare_snapshot_paths. Stops at
// the first false visit answers, and answers false then.
bool visit_in_snapshot_order(const kkfile_tree& tree,
                             const std::function<bool(const kkfile_node&, const std::string&)>& visit);

}  // namespace brevano
