#include "files/listed_entry.h"

#include "files/archive_member.h"
#include "files/file_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace brevano {

namespace {

// Why a listed path cannot name an entry below the listed top, or null.
const char* path_fault(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/') return "the path is absolute";
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL byte";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t cut = path.find('/', start);
        if (cut == std::string_view::npos) cut = path.size();
        if (path.substr(start, cut - start) == "..") return "the path leads out of the list's top with \"..\"";
        start = cut + 1;
    }
    return nullptr;
}

std::uint32_t line_field(std::uint64_t line) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
}

// The path of n from the top, "/" between names.
std::string path_of(const kkfile_node* n) {
    std::string path(n->name.view());
    for (const kkfile_node* p = n->parent(); p; p = p->parent()) path = std::string(p->name.view()) + "/" + path;
    return path;
}

}  // namespace

listed_tree::listed_tree(kkfile_tree& tree) : tree_(tree) {}

std::string listed_tree::add(const listed_entry& e, std::uint64_t line) {
    if (const char* fault = path_fault(e.path)) return fault;
    tidy_.assign(e.path.data(), e.path.size());
    tidy_.resize(tidy_member_path(&tidy_[0], tidy_.size()));
    if (tidy_.empty()) return "the path names no entry below the list's top";
    const bool is_folder = e.is_folder || e.path.back() == '/';
    archive_member m;
    m.path = tidy_;
    m.is_folder = is_folder;
    m.size = e.size;
    m.time = e.time;
    const kkfile_node* placed = attach_member(tree_, m, dated_);
    // the placed node and the folders made for it carry the line; a folder
    // named before keeps the line that named it first
    for (kkfile_node* n = const_cast<kkfile_node*>(placed); n && n->source_line == 0; n = n->parent())
        n->source_line = line_field(line);
    return {};
}

listed_tree::conflict listed_tree::finish(bool drop_duplicates, std::uint64_t& dropped) {
    date_folders_by_contents(tree_, dated_);
    // each sibling list on its own, its nodes ordered by name and then by
    // the line that named them: a name listed twice lies side by side
    std::vector<kkfile_node*> lists{nullptr};
    for (kkfile_node* n = tree_.first(); n; n = tree_.next_in_preorder(n))
        if (n->first_child() && n->first_child()->next()) lists.push_back(n);
    std::vector<kkfile_node*> siblings;
    for (kkfile_node* parent : lists) {
        siblings.clear();
        for (kkfile_node* n = parent ? parent->first_child() : tree_.first(); n; n = n->next()) siblings.push_back(n);
        if (siblings.size() < 2) continue;
        std::sort(siblings.begin(), siblings.end(), [](const kkfile_node* a, const kkfile_node* b) {
            const int c = a->name.compare(b->name);
            return c != 0 ? c < 0 : a->source_line < b->source_line;
        });
        const kkfile_node* first = siblings[0];
        for (std::size_t i = 1; i < siblings.size(); ++i) {
            kkfile_node* n = siblings[i];
            if (first->name.compare(n->name) != 0) {
                first = n;
                continue;
            }
            if (first->is_folder != n->is_folder) {
                const kkfile_node* file = n->is_folder ? first : n;
                const kkfile_node* folder = n->is_folder ? n : first;
                return {std::max(file->source_line, folder->source_line),
                        "\"" + path_of(n) + "\" is listed as a file (line " + std::to_string(file->source_line) +
                            ") and holds entries as a folder (line " + std::to_string(folder->source_line) + ")"};
            }
            if (!drop_duplicates)
                return {n->source_line,
                        "\"" + path_of(n) + "\" is listed again (first at line " + std::to_string(first->source_line) + ")"};
            tree_.unlink(n);
            ++dropped;
        }
    }
    return {};
}

}  // namespace brevano
