#pragma once

// An index of the folder nodes of a kkfile_tree by parent and name, so that
// placing an archive member by its path costs a few hash look-ups instead of
// a walk over every sibling (an archive of one flat folder of many thousand
// files would otherwise take quadratic time).

#include "files/file_tree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace brevano {

class folder_index {
public:
    struct entry {
        kkfile_node* folder = nullptr;
        std::uint64_t order = 0;  // grows along each sibling list
    };

    // Whether the index still describes the tree: nothing was linked or
    // unlinked behind its back since it was last brought up to date.
    bool describes(const kkfile_tree& tree) const { return revision_ == tree.revision(); }
    void rebuild(const kkfile_tree& tree);
    // Records a childless node just appended as the last of its siblings.
    void note_appended(const kkfile_tree& tree, kkfile_node* n);

    // The first folder among the children of parent (null: the top level)
    // with that name, or null.
    const entry* find(const kkfile_node* parent, std::string_view name) const;

private:
    static std::string key(const kkfile_node* parent, std::string_view name);
    void add(kkfile_node* folder);

    std::unordered_map<std::string, entry> folders_;
    // every folder node of the tree, so that an appended node's parent is
    // known to be in the tree without a walk to its root
    std::unordered_set<const kkfile_node*> in_tree_;
    std::uint64_t next_order_ = 0;
    std::uint64_t revision_ = ~std::uint64_t(0);
};

}  // namespace brevano
