#pragma once

#include "files/file_tree.h"

namespace brevano {

// A new node of tree's store, not linked yet, with n's name, extension,
// size, time, attributes and flags (not its children): for a walk that
// keeps what it goes into, or a page of some of a level's rows.
kkfile_node* copy_node(kkfile_tree& tree, const kkfile_node& n);

}  // namespace brevano
