#include "files/node_copy.h"

namespace brevano {

kkfile_node* copy_node(kkfile_tree& tree, const kkfile_node& n) {
    // the name's text goes on with its extension
    const std::string_view extension = n.extension();
    kkfile_node* copy = tree.make_node(std::string_view(n.name.text(), n.name.length() + extension.size()));
    copy->name.hide_tail(n.name.length());
    copy->is_folder = n.is_folder;
    copy->size = n.size;
    copy->time = n.time;
    copy->attributes = n.attributes;
    copy->valid = n.valid;
    return copy;
}

}  // namespace brevano
