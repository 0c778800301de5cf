#include "files/file_tree.h"

#include "core/kkarr.h"
#include "files/hidden_entries.h"
#include "files/tree_ignore.h"
#include "platform/compiled_pattern.h"

#include <cstring>
#include <string>
#include <vector>

namespace brevano {

namespace {

// A pattern that a wildcard made of "*" and plain characters alone: any
// name, or one that starts, ends or is made with given texts ("file*",
// "*.txt", "a*b", "index.html"). These are matched here, letter case ignored
// as the regular expression would in the C locale the program runs in,
// because a tree of a hundred thousand names would otherwise spend most of
// its filtering in the expression matcher.
struct plain_pattern {
    bool plain = false;         // false: the expression matches
    bool starts_any = false;    // the wildcard starts with "*"
    bool ends_any = false;      // and ends with one
    std::vector<std::string> texts;  // between the stars, lower-cased, none empty

    explicit plain_pattern(const char* pattern) {
        std::string p(pattern);
        if (p.size() < 2 || p.front() != '^' || p.back() != '$') return;
        p = p.substr(1, p.size() - 2);
        std::string text;
        bool star = false;  // a star seen since the last text
        for (std::size_t i = 0; i < p.size(); ++i) {
            char c = p[i];
            if (c == '.' && i + 1 < p.size() && p[i + 1] == '*') {
                if (!text.empty()) texts.push_back(std::move(text));
                text.clear();
                if (texts.empty()) starts_any = true;
                star = true;
                ++i;
                continue;
            }
            if (c == '\\' && i + 1 < p.size() && p[i + 1] == '.') {
                c = '.';
                ++i;
            } else if (std::strchr(".[]()*+?{}|^$\\", c)) {
                return;  // more than a plain text
            }
            text += lower(c);
            star = false;
        }
        if (!text.empty() || texts.empty()) texts.push_back(std::move(text));
        ends_any = star;
        plain = true;
    }

    bool matches(const char* name) const {
        if (texts.size() == 1 && texts[0].empty()) return starts_any || name[0] == '\0';
        std::size_t begin = 0, end = std::strlen(name);
        std::size_t first = 0, last = texts.size();
        if (!starts_any) {
            if (!same_at(name, begin, end, texts[0])) return false;
            begin += texts[0].size();
            ++first;
            if (!ends_any && first == last) return begin == end;
        }
        if (!ends_any && first < last) {
            const std::string& tail = texts[last - 1];
            if (end - begin < tail.size() || !same_at(name, end - tail.size(), end, tail)) return false;
            end -= tail.size();
            --last;
        }
        // the texts between: each as early as it comes
        for (std::size_t i = first; i < last; ++i) {
            const std::string& t = texts[i];
            while (begin + t.size() <= end && !same_at(name, begin, end, t)) ++begin;
            if (begin + t.size() > end) return false;
            begin += t.size();
        }
        return true;
    }

    // Whether text stands at name[at] (before end), case ignored.
    static bool same_at(const char* name, std::size_t at, std::size_t end, const std::string& text) {
        if (end - at < text.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (lower(name[at + i]) != text[i]) return false;
        return true;
    }

    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
};

// One filter list, compiled once rather than once per name; a pattern that
// does not compile matches nothing.
class pattern_list {
public:
    explicit pattern_list(const kkarr* patterns) {
        if (!patterns) return;
        for (kkarrnode* n = patterns->head(); n; n = n->next()) {
            compiled_.emplace_back(n->value.text(), regex_icase | regex_nosub);
            plain_.emplace_back(compiled_.back().compiled() ? n->value.text() : "");
        }
    }
    bool any_matches(const char* name) const {
        for (std::size_t i = 0; i < compiled_.size(); ++i) {
            const plain_pattern& plain = plain_[i];
            if (plain.plain ? plain.matches(name) : compiled_[i].matches(name))
                return true;
        }
        return false;
    }

private:
    std::vector<compiled_pattern> compiled_;
    std::vector<plain_pattern> plain_;
};

}  // namespace

struct tree_filter::lists {
    explicit lists(const filter_set& f)
        : file_include(f.file_include), file_skip(f.file_skip),
          folder_include(f.folder_include), folder_skip(f.folder_skip) {}
    pattern_list file_include, file_skip, folder_include, folder_skip;
};

tree_filter::tree_filter(const filter_set& filters)
    : filters_(filters), lists_(std::make_unique<lists>(filters)),
      ignore_(std::make_unique<tree_ignore>(filters.use_gitignore != 0, filters.exclude_from)) {}

tree_filter::~tree_filter() = default;

bool tree_filter::keeps(const kkfile_node& node) const {
    const char* name = node.name.text();
    if (filters_.hide_hidden && is_hidden_entry(node)) return false;
    if (filters_.hide_junk && is_junk_name(node.name.view())) return false;
    if (node.is_folder)
        return lists_->folder_include.any_matches(name) && !lists_->folder_skip.any_matches(name);
    const filter_set& f = filters_;
    if (f.time_filter && (node.time < f.time_start || node.time > f.time_end)) return false;
    if (f.size_filter && (node.size < f.size_start || node.size > f.size_end)) return false;
    return lists_->file_include.any_matches(name) && !lists_->file_skip.any_matches(name);
}

void tree_filter::prune_level(kkfile_tree& level, os::folder_handle folder, const std::string& path) const {
    prune(level, *this);
    ignore_->prune_level(level, folder, path);
}

void tree_filter::prune_ignored(kkfile_tree& tree) const { ignore_->prune_tree(tree); }

void prune(kkfile_tree& tree, const filter_set& filters) {
    const tree_filter filter(filters);
    prune(tree, filter);
    filter.prune_ignored(tree);
}

void prune(kkfile_tree& tree, const tree_filter& filter) {
    kkfile_node* n = tree.first();
    while (n) {
        if (filter.keeps(*n)) {
            n = tree.next_in_preorder(n);
        } else {
            kkfile_node* next = tree.next_skipping_children(n);
            tree.remove(n);
            n = next;
        }
    }
}

}  // namespace brevano
