#include "files/file_tree.h"

#include "files/os_calls.h"
#include "files/value_text.h"

#include <cstring>
#include <string_view>

namespace brevano {

namespace {

template <class T>
int three_way(T a, T b) {
    return (a > b) - (a < b);
}

std::string_view view_of(const kkval& v) {
    return std::string_view(v.text(), static_cast<std::size_t>(v.length()));
}

}  // namespace

int kkfile_tree::compare(const kkfile_node& a, const kkfile_node& b) const {
    const int a_folder = a.is_folder ? 1 : 0;
    const int b_folder = b.is_folder ? 1 : 0;
    if (a_folder != b_folder) return b_folder - a_folder;
    switch (sort_key) {
    case by_name: return a.name.compare(b.name);
    case by_extension: return a.extension.compare(b.extension);
    case by_size: return three_way(a.size, b.size);
    // the sign only: a difference of two times can overflow
    case by_time: return three_way(a.time, b.time);
    default: return 0;
    }
}

bool stat(kkfile_node& node, kkval& path) {
    normalise_path(path);
    std::string lookup_path = text_of(path);
    if (lookup_path.empty()) return false;
    if (lookup_path.size() > 1 && lookup_path.back() == '\\') lookup_path.pop_back();
    os::entry_info info;
    if (!os::lookup(lookup_path, info)) return false;
    node.name = path;
    node.is_folder = info.is_folder ? 1 : 0;
    node.size = info.is_folder ? 0 : info.size;
    node.time = static_cast<std::int32_t>(info.time);
    node.attributes = info.attributes;
    return true;
}

kkfile_node* find_parent_by_path(const kkfile_tree& tree, kkfile_node& node) {
    kkfile_node* parent = nullptr;
    kkfile_node* candidate = tree.first();
    while (candidate) {
        std::string_view name = view_of(node.name);
        kkfile_node* folder = nullptr;
        for (kkfile_node* c = candidate; c; c = c->next()) {
            if (!c->is_folder) continue;
            std::string_view prefix = view_of(c->name);
            if (name.size() > prefix.size() && name[prefix.size()] == '\\' &&
                name.compare(0, prefix.size(), prefix) == 0) {
                folder = c;
                break;
            }
        }
        if (!folder) break;
        node.name.erase_prefix(folder->name.length() + 1);
        parent = folder;
        candidate = folder->first_child();
    }
    return parent;
}

void attach_by_path(kkfile_tree& tree, kkfile_node* node) {
    if (!node) return;
    if (kkfile_node* parent = find_parent_by_path(tree, *node))
        tree.add_child(node, parent);
    else
        tree.append_top_level(node);
}

}  // namespace brevano
