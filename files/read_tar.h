#pragma once

namespace brevano {

class kkval;
class kkfile_tree;

// Empties tree and fills it with the members of the tar file at path, each
// under the folders its path names (made where the archive stores none, and
// one node for a folder however often it is named). False when the file cannot be
// opened or ends inside a header or inside a member's data; the members read
// until then stay in the tree. A member with a bad header checksum is kept
// with valid = 0.
bool read_tar(const kkval& path, kkfile_tree& tree);

}  // namespace brevano
