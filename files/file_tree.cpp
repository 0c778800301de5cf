#include "files/file_tree.h"

#include "files/folder_index.h"
#include "files/natural_order.h"
#include "platform/os_calls.h"
#include "files/value_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace brevano {

namespace {

template <class T>
int three_way(T a, T b) {
    return (a > b) - (a < b);
}

}  // namespace

kkfile_tree::kkfile_tree() : index_(std::make_unique<folder_index>()) {}

kkfile_tree::~kkfile_tree() { clear(); }

kkfile_node* kkfile_tree::make_node(std::string_view name) {
    kkfile_node* n = store_.make_node();
    if (!name.empty()) n->name.point_to(store_.keep(name), name.size());
    return n;
}

void kkfile_tree::set_name(kkfile_node& n, std::string_view name) {
    n.name.point_to(store_.keep(name), name.size());
}

void kkfile_tree::reserve(std::size_t nodes, std::size_t name_bytes) {
    store_.reserve(nodes, name_bytes + nodes);  // each name ends in a NUL
}

void kkfile_tree::split_extension(kkfile_node& n) {
    const std::string_view whole = n.name.view();
    const std::size_t dot = whole.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return;
    n.name.hide_tail(static_cast<int>(dot));
}

void kkfile_tree::take_top_level(kkfile_tree& from, kkfile_node* parent) {
    if (&from == this) return;
    store_.take(from.store_);
    while (kkfile_node* n = from.first()) {
        from.unlink(n);
        if (parent)
            add_child(n, parent);
        else
            append_top_level(n);
    }
}

void kkfile_tree::clear() {
    kke_tree::clear();
    store_.clear();
}

void kkfile_tree::free_node(kkfile_node* n) {
    if (!n->stored_) delete n;  // a stored node goes with the store
}

bool kkfile_tree::add_child(kkfile_node* n, kkfile_node* p) {
    const bool current = index_->describes(*this);
    if (!kke_tree::add_child(n, p)) return false;
    if (current) index_->note_appended(*this, n);
    return true;
}

bool kkfile_tree::append_top_level(kkfile_node* n) {
    const bool current = index_->describes(*this);
    if (!kke_tree::append_top_level(n)) return false;
    if (current) index_->note_appended(*this, n);
    return true;
}

folder_index& kkfile_tree::current_index() const {
    if (!index_->describes(*this)) index_->rebuild(*this);
    return *index_;
}

namespace {

// The name, then the extension that a listing splits off ("v1.9" is "v1"
// and ".9"), so that versions without a further extension order too.
int natural_name_compare(const kkfile_node& a, const kkfile_node& b) {
    if (int c = natural_compare(a.name.view(), b.name.view())) return c;
    return natural_compare(a.extension(), b.extension());
}

}  // namespace

int kkfile_tree::compare(const kkfile_node& a, const kkfile_node& b) const {
    const int a_folder = a.is_folder ? 1 : 0;
    const int b_folder = b.is_folder ? 1 : 0;
    if (a_folder != b_folder) return b_folder - a_folder;
    switch (sort_key) {
    case by_name: return a.name.compare(b.name);
    case by_natural_name: return natural_name_compare(a, b);
    case by_extension: return a.extension().compare(b.extension());
    case by_size: return three_way(a.size, b.size);
    // the sign only: a difference of two times can overflow
    case by_time: return three_way(a.time, b.time);
    default: return 0;
    }
}

namespace {

// compare(a, b) < 0 for one sort key, as a function the sort can inline:
// a listing sorts a million names with it.
template <class KeyLess>
auto less_by(KeyLess key_less) {
    return [key_less](const kkfile_node* a, const kkfile_node* b) {
        const bool a_folder = a->is_folder != 0;
        const bool b_folder = b->is_folder != 0;
        if (a_folder != b_folder) return a_folder;
        return key_less(*a, *b);
    };
}

template <class Less>
void sort_each_list(kkfile_tree& tree, bool descending, Less less) {
    std::vector<kkfile_node*> list;
    auto sort_list = [&](kkfile_node* parent) {
        list.clear();
        for (kkfile_node* n = parent ? parent->first_child() : tree.first(); n; n = n->next())
            list.push_back(n);
        if (list.size() < 2) return;
        std::stable_sort(list.begin(), list.end(), less);
        if (descending) std::reverse(list.begin(), list.end());
        for (kkfile_node* n : list) {
            tree.unlink(n);
            if (parent)
                tree.add_child(n, parent);
            else
                tree.append_top_level(n);
        }
    };
    // each list is sorted on its own, so a walk reaches them all
    sort_list(nullptr);
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        if (n->first_child()) sort_list(n);
}

}  // namespace

void kkfile_tree::sort_siblings(bool descending) {
    using node = const kkfile_node&;
    switch (sort_key) {
    case by_name:
        sort_each_list(*this, descending, less_by([](node a, node b) { return a.name.compare(b.name) < 0; }));
        break;
    case by_natural_name:
        sort_each_list(*this, descending,
                       less_by([](node a, node b) { return natural_name_compare(a, b) < 0; }));
        break;
    case by_extension:
        sort_each_list(*this, descending,
                       less_by([](node a, node b) { return a.extension() < b.extension(); }));
        break;
    case by_size:
        sort_each_list(*this, descending, less_by([](node a, node b) { return a.size < b.size; }));
        break;
    case by_time:
        sort_each_list(*this, descending, less_by([](node a, node b) { return a.time < b.time; }));
        break;
    default:
        sort_each_list(*this, descending, less_by([](node, node) { return false; }));
        break;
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
    node.time = info.time;
    node.attributes = info.attributes;
    return true;
}

kkfile_node* find_parent_by_path(const kkfile_tree& tree, kkfile_node& node, char separator) {
    const folder_index& index = tree.current_index();
    kkfile_node* parent = nullptr;
    // one name at a time, each looked up among the children of the last:
    // the cost follows the length of the path, whatever its depth
    std::string_view name = node.name.view();
    std::size_t start = 0;
    for (std::size_t cut; (cut = name.find(separator, start)) != std::string_view::npos; start = cut + 1) {
        const folder_index::entry* e = index.find(parent, name.substr(start, cut - start));
        if (!e) break;
        parent = e->folder;
    }
    if (start > 0) node.name.erase_prefix(static_cast<int>(start));
    return parent;
}

void attach_by_path(kkfile_tree& tree, kkfile_node* node) {
    if (!node) return;
    if (kkfile_node* parent = find_parent_by_path(tree, *node))
        tree.add_child(node, parent);
    else
        tree.append_top_level(node);
}

kkfile_node* place_by_path(kkfile_tree& tree, kkfile_node* node, std::int32_t folder_time, char separator) {
    if (!node) return nullptr;
    kkfile_node* parent = find_parent_by_path(tree, *node, separator);
    auto append = [&tree](kkfile_node* n, kkfile_node* under) {
        if (under)
            tree.add_child(n, under);
        else
            tree.append_top_level(n);
    };
    // past the first missing folder every folder of the path is missing
    std::string_view name = node->name.view();
    std::size_t start = 0;
    for (std::size_t cut; (cut = name.find(separator, start)) != std::string_view::npos; start = cut + 1) {
        kkfile_node* folder = tree.make_node(name.substr(start, cut - start));
        folder->is_folder = 1;
        folder->time = folder_time;
        append(folder, parent);
        parent = folder;
    }
    // a listing of many members holds their names alone
    tree.set_name(*node, name.substr(start));
    if (node->is_folder) {
        // a folder met before, as the folder of an earlier member or as an
        // entry of its own: one node stands for it
        if (const folder_index::entry* e = tree.current_index().find(parent, node->name.view())) {
            tree.free_node(node);
            return e->folder;
        }
    }
    append(node, parent);
    return node;
}

}  // namespace brevano
