/*
 * Copies a node's whole name and fields into a new unlinked node of tree, trimming its name to the
 * source name's length.
 */
#include "files/node_copy.h"

namespace brevano {

kkfile_node* copy_node(kkfile_tree& tree, const kkfile_node& n) {
    kkfile_node* copy = tree.make_node(n.whole_name());
    copy->name.hide_tail(n.name.length());
    copy->is_folder = n.is_folder;
    copy->size = n.size;
    copy->time = n.time;
    copy->attributes = n.attributes;
    copy->valid = n.valid;
    return copy;
}

}  // namespace brevano
