#pragma once

#include "files/file_tree.h"

#include <string>
#include <vector>

namespace brevano {
namespace test {

// The tree in pre-order, one line per node: its path through the tree with
// "/" between levels, a folder ending in "/", a file followed by its size.
inline std::vector<std::string> outline(const kkfile_tree& tree) {
    std::vector<std::string> lines;
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        std::string path = n->name.text();
        for (kkfile_node* p = n->parent(); p; p = p->parent())
            path = std::string(p->name.text()) + "/" + path;
        lines.push_back(n->is_folder ? path + "/" : path + " " + std::to_string(n->size));
    }
    return lines;
}

}  // namespace test
}  // namespace brevano
