#include "files/folder_index.h"

#include <cstring>

namespace brevano {

std::string folder_index::key(const kkfile_node* parent, std::string_view name) {
    std::string k(sizeof parent, '\0');
    std::memcpy(&k[0], &parent, sizeof parent);
    k.append(name.data(), name.size());
    return k;
}

void folder_index::add(kkfile_node* folder) {
    std::string_view name(folder->name.text(), static_cast<std::size_t>(folder->name.length()));
    in_tree_.insert(folder);
    // emplace keeps an existing entry: the first folder of a name wins
    folders_.emplace(key(folder->parent(), name), entry{folder, next_order_++});
}

void folder_index::rebuild(const kkfile_tree& tree) {
    folders_.clear();
    in_tree_.clear();
    next_order_ = 0;
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        if (n->is_folder) add(n);
    revision_ = tree.revision();
}

void folder_index::note_appended(const kkfile_tree& tree, kkfile_node* n) {
    if (n->first_child()) return;  // a whole subtree: the next use rebuilds
    // A node linked below a parent that is not (yet) in the tree is left to
    // the next rebuild as well.
    if (n->parent() && !in_tree_.count(n->parent())) return;
    if (n->is_folder) add(n);
    revision_ = tree.revision();
}

const folder_index::entry* folder_index::find(const kkfile_node* parent, std::string_view name) const {
    auto it = folders_.find(key(parent, name));
    return it == folders_.end() ? nullptr : &it->second;
}

}  // namespace brevano
