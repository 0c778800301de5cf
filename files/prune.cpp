#include "files/file_tree.h"

#include "core/kkarr.h"
#include "platform/compiled_pattern.h"

#include <vector>

namespace brevano {

namespace {

// One filter list, compiled once for the whole walk rather than once per
// name; a pattern that does not compile matches nothing.
class pattern_list {
public:
    explicit pattern_list(const kkarr* patterns) {
        if (!patterns) return;
        for (kkarrnode* n = patterns->head(); n; n = n->next())
            compiled_.emplace_back(n->value.text(), regex_icase | regex_nosub);
    }
    bool any_matches(const char* name) const {
        for (const compiled_pattern& p : compiled_)
            if (p.matches(name)) return true;
        return false;
    }

private:
    std::vector<compiled_pattern> compiled_;
};

struct compiled_filters {
    explicit compiled_filters(const filter_set& f)
        : file_include(f.file_include), file_skip(f.file_skip),
          folder_include(f.folder_include), folder_skip(f.folder_skip) {}
    pattern_list file_include, file_skip, folder_include, folder_skip;
};

bool keeps(const kkfile_node& node, const filter_set& f, const compiled_filters& lists) {
    const char* name = node.name.text();
    if (node.is_folder) return lists.folder_include.any_matches(name) && !lists.folder_skip.any_matches(name);
    if (f.time_filter && (node.time < f.time_start || node.time > f.time_end)) return false;
    if (f.size_filter && (node.size < f.size_start || node.size > f.size_end)) return false;
    return lists.file_include.any_matches(name) && !lists.file_skip.any_matches(name);
}

}  // namespace

void prune(kkfile_tree& tree, const filter_set& filters) {
    const compiled_filters lists(filters);
    kkfile_node* n = tree.first();
    while (n) {
        if (keeps(*n, filters, lists)) {
            n = tree.next_in_preorder(n);
        } else {
            kkfile_node* next = tree.next_skipping_children(n);
            tree.remove(n);
            n = next;
        }
    }
}

}  // namespace brevano
