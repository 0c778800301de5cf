#include "files/file_tree.h"

#include <algorithm>
#include <vector>

namespace brevano {

void date_folders_by_contents(kkfile_tree& tree,
                              const std::unordered_set<const kkfile_node*>& dated) {
    // In pre-order a folder comes before everything it holds, so walking the
    // folders backwards dates each one after the folders inside it.
    std::vector<kkfile_node*> folders;
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        if (n->is_folder && !dated.count(n)) folders.push_back(n);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        kkfile_node* folder = *it;
        kkfile_node* child = folder->first_child();
        if (!child) continue;
        std::int64_t newest = child->time;
        for (; child; child = child->next()) newest = std::max(newest, child->time);
        folder->time = newest;
    }
}

}  // namespace brevano
