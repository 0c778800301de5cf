#pragma once

// Which file each entry of a walk is: device and inode, or the volume's
// serial number and the file index. Kept beside the tree, by node, only
// while something asks for them (a snapshot, the live side of a
// comparison), so that a node stays as small as it is.

#include <cstdint>
#include <unordered_map>

#include "files/file_tree.h"

namespace brevano {

struct entry_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
using entry_identities = std::unordered_map<const kkfile_node*, entry_identity>;

}  // namespace brevano
