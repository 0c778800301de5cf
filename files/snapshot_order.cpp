#include "files/snapshot_order.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace brevano {

namespace {

// One folder's entries being visited, sorted, and the length of the path
// of the folder that holds them.
struct open_level {
    std::vector<const kkfile_node*> nodes;
    std::size_t next = 0;
    std::size_t path_length = 0;
};

// Fills level with the children of first and its siblings, by name.
void sort_level(const kkfile_node* first, open_level& level) {
    level.nodes.clear();
    level.next = 0;
    for (const kkfile_node* n = first; n; n = n->next()) level.nodes.push_back(n);
    std::stable_sort(level.nodes.begin(), level.nodes.end(),
                     [](const kkfile_node* a, const kkfile_node* b) { return a->whole_name() < b->whole_name(); });
}

// A name holding a "/" makes the order of whole paths differ from the
// order of the names.
bool has_slash_in_a_name(const kkfile_tree& tree) {
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        if (n->whole_name().find('/') != std::string_view::npos) return true;
    return false;
}

// The order for names that hold a "/": every path made, then sorted.
bool visit_sorted_paths(const kkfile_tree& tree,
                        const std::function<bool(const kkfile_node&, const std::string&)>& visit) {
    std::vector<std::pair<std::string, const kkfile_node*>> order;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        std::string path(n->whole_name());
        for (const kkfile_node* up = n->parent(); up; up = up->parent())
            path = std::string(up->whole_name()) + "/" + path;
        order.emplace_back(std::move(path), n);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return compare_snapshot_paths(a.first, b.first) < 0; });
    for (const auto& [path, node] : order)
        if (!visit(*node, path)) return false;
    return true;
}

}  // namespace

bool visit_in_snapshot_order(const kkfile_tree& tree,
                             const std::function<bool(const kkfile_node&, const std::string&)>& visit) {
    // levels are kept for reuse as the walk goes up and down
    if (has_slash_in_a_name(tree)) return visit_sorted_paths(tree, visit);
    std::vector<open_level> levels(1);
    std::size_t depth = 0;
    sort_level(tree.first(), levels[0]);
    std::string path;
    while (true) {
        open_level& level = levels[depth];
        if (level.next == level.nodes.size()) {
            if (depth == 0) return true;
            --depth;
            continue;
        }
        const kkfile_node& n = *level.nodes[level.next++];
        path.resize(level.path_length);
        if (depth > 0) path += '/';
        path += n.whole_name();
        if (!visit(n, path)) return false;
        if (!n.first_child()) continue;
        if (levels.size() == depth + 1) levels.emplace_back();
        open_level& below = levels[depth + 1];
        sort_level(n.first_child(), below);
        below.path_length = path.size();
        ++depth;
    }
}

void snapshot_entry_of(const kkfile_node& n, const std::string& path, const file_digests* digests,
                       const entry_identities* identities, snapshot_entry& out) {
    out.path = path;
    out.kind = (n.attributes & file_attribute_link) ? entry_kind::link
               : n.is_folder                          ? entry_kind::folder
                                                      : entry_kind::file;
    out.size = n.is_folder ? 0 : n.size;
    out.modified = n.time;
    out.device = out.inode = 0;
    if (identities) {
        if (const auto id = identities->find(&n); id != identities->end()) {
            out.device = id->second.device;
            out.inode = id->second.inode;
        }
    }
    out.digest.clear();
    if (digests) {
        if (const auto d = digests->find(&n); d != digests->end() && d->second.outcome == digest_outcome::digest)
            out.digest = d->second.hex;
    }
}

}  // namespace brevano
