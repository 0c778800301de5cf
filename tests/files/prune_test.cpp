/*
 * Builds a small kkfile_tree of folders and files and runs prune on it with filter_sets made from
 * mask lists and time and size bounds. The surviving nodes are then compared as slash-joined paths
 * in preorder. split_mask_list turns mask texts into pattern lists, and the filter_set holds
 * pointers to those lists, so the lists must outlive the prune call. A last test checks that each
 * single mask keeps a name exactly when the case-insensitive expression compiled from that list
 * entry matches it.
 */
#include "files/file_tree.h"

#include "core/kkarr.h"
#include "files/path_names.h"
#include "platform/compiled_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

// A small tree: top-level folders docs (with a file and a subfolder) and
// Temp, then files; the listing shows each node as its path.
void fill(kkfile_tree& tree) {
    auto node = [](const char* name, bool folder, std::uint64_t size, std::int32_t time) {
        kkfile_node* n = new kkfile_node;
        n->name = name;
        n->is_folder = folder ? 1 : 0;
        n->size = size;
        n->time = time;
        return n;
    };
    kkfile_node* docs = node("docs", true, 0, 0);
    tree.append_top_level(docs);
    tree.add_child(node("guide.htm", false, 100, 1000), docs);
    kkfile_node* img = node("img", true, 0, 0);
    tree.add_child(img, docs);
    // 5ULL << 30 is 5368709120 bytes (5 GiB) and INDEX.HTM's 4294967296 is 4 GiB, both past 32
    // bits.
    tree.add_child(node("logo.png", false, 5ULL << 30, 2000), img);
    tree.append_top_level(node("Temp", true, 0, 0));
    tree.append_top_level(node("INDEX.HTM", false, 4294967296ULL, 3000));
    // a.txt has a negative time, -5, which the signed time case depends on.
    tree.append_top_level(node("a.txt", false, 10, -5));
    tree.append_top_level(node("notes.htm", false, 0, 2000));
}

std::vector<std::string> listing(const kkfile_tree& tree) {
    std::vector<std::string> out;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        std::string path = n->name.text();
        // Each ancestor's name is put in front, so logo.png becomes docs/img/logo.png.
        for (const kkfile_node* p = n->parent(); p; p = p->parent()) path = std::string(p->name.text()) + "/" + path;
        out.push_back(path);
    }
    return out;
}

struct masks {
    const char* file_include;
    const char* file_skip;
    const char* folder_include;
    const char* folder_skip;
};

struct prune_case {
    const char* what;
    masks m;
    std::int32_t time_filter, time_start, time_end;
    std::int32_t size_filter;
    std::uint64_t size_start, size_end;
    std::vector<std::string> expected;
};

TEST(Prune, FiltersByMasksTimesAndSizes) {
    const std::vector<std::string> everything = {"docs", "docs/guide.htm", "docs/img", "docs/img/logo.png",
                                                 "Temp", "INDEX.HTM", "a.txt", "notes.htm"};
    // With times 1000 to 2000, guide.htm (1000), logo.png and notes.htm (2000) stay, while
    // INDEX.HTM (3000) and a.txt (-5) go. Folders stay whatever their time, and emptied folders
    // such as Temp are kept. A skip mask removes a matched folder with its whole subtree, and TEMP
    // matches Temp because case is ignored. Skip masks that do not compile, [ and (, skip nothing.
    const prune_case cases[] = {
        {"all", {"*", "", "*", ""}, 0, 0, 0, 0, 0, 0, everything},
        {"case is ignored", {"*.htm", "", "*", ""}, 0, 0, 0, 0, 0, 0,
         {"docs", "docs/guide.htm", "docs/img", "Temp", "INDEX.HTM", "notes.htm"}},
        {"several masks", {"*.htm;*.PNG", "notes.*", "*", ""}, 0, 0, 0, 0, 0, 0,
         {"docs", "docs/guide.htm", "docs/img", "docs/img/logo.png", "Temp", "INDEX.HTM"}},
        {"empty file list", {"", "", "*", ""}, 0, 0, 0, 0, 0, 0, {"docs", "docs/img", "Temp"}},
        {"empty folder list", {"*", "", "", ""}, 0, 0, 0, 0, 0, 0, {"INDEX.HTM", "a.txt", "notes.htm"}},
        {"folder skip takes the subtree", {"*", "", "*", "TEMP;docs"}, 0, 0, 0, 0, 0, 0,
         {"INDEX.HTM", "a.txt", "notes.htm"}},
        {"nested folder skip", {"*", "", "*", "img"}, 0, 0, 0, 0, 0, 0,
         {"docs", "docs/guide.htm", "Temp", "INDEX.HTM", "a.txt", "notes.htm"}},
        {"time bounds inclusive", {"*", "", "*", ""}, 1, 1000, 2000, 0, 0, 0,
         {"docs", "docs/guide.htm", "docs/img", "docs/img/logo.png", "Temp", "notes.htm"}},
        {"times are signed", {"*", "", "*", ""}, 1, -10, 0, 0, 0, 0, {"docs", "docs/img", "Temp", "a.txt"}},
        {"size bounds inclusive", {"*", "", "*", ""}, 0, 0, 0, 1, 10, 100,
         {"docs", "docs/guide.htm", "docs/img", "Temp", "a.txt"}},
        {"sizes beyond 4 GiB", {"*", "", "*", ""}, 0, 0, 0, 1, 4294967296ULL, 5ULL << 30,
         {"docs", "docs/img", "docs/img/logo.png", "Temp", "INDEX.HTM"}},
        {"filters off ignore their bounds", {"*", "", "*", ""}, 0, 5, 4, 0, 5, 4, everything},
        {"a pattern that does not compile matches nothing", {"*", "[", "*", "("}, 0, 0, 0, 0, 0, 0, everything},
    };
    // Sizes 10 to 100 keep a.txt (10) and guide.htm (100) but not notes.htm (0), and 4 GiB to 5
    // GiB keeps both ends. A filter flag of 0 ignores its bounds even when start exceeds end. Each
    // case gets a fresh tree, since prune removes nodes in place.
    for (const prune_case& c : cases) {
        kkarr lists[4];
        const char* texts[4] = {c.m.file_include, c.m.file_skip, c.m.folder_include, c.m.folder_skip};
        // The four texts go in file include, file skip, folder include, folder skip order. An
        // empty include text keeps no file, or no folder.
        for (int i = 0; i < 4; ++i) split_mask_list(kkval(texts[i]), lists[i]);
        filter_set f;
        f.file_include = &lists[0];
        f.file_skip = &lists[1];
        f.folder_include = &lists[2];
        f.folder_skip = &lists[3];
        f.time_filter = c.time_filter;
        f.time_start = c.time_start;
        f.time_end = c.time_end;
        f.size_filter = c.size_filter;
        f.size_start = c.size_start;
        f.size_end = c.size_end;
        kkfile_tree tree;
        fill(tree);
        prune(tree, f);
        EXPECT_EQ(listing(tree), c.expected) << c.what;
    }
}

TEST(Prune, MissingListsRemoveEverything) {
    kkfile_tree tree;
    fill(tree);
    // A default filter_set leaves every list unset, and prune then keeps nothing, so the count is
    // 0.
    prune(tree, filter_set());
    EXPECT_EQ(tree.first(), nullptr);
    EXPECT_EQ(tree.count(), 0);
}

// Plain wildcards are matched without the expression matcher: every mask
// keeps exactly the names the expression itself matches.
TEST(Prune, PlainMasksKeepWhatTheirExpressionsMatch) {
    const char* const masks[] = {"*", "*.txt", "*.TXT", "index.html", "INDEX.*", "a*b", "*.t?t",
                                 "*\xc3\x89t\xc3\xa9", "*.tar.gz", "x[1].txt", "*.", "file*", "a*b*c", "*a*",
                                 "a**b", "*b*a", "a*a", "*.*"};
    const char* const names[] = {"a.txt", "A.TXT", "index.html", "Index.HTML", "ab", "axb", ".txt", "txt",
                                 "a.tar.gz", "\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "x1.txt", "x[1].txt",
                                 "name.", "b\nc.txt", "", "file 1.txt", "FILE", "fil", "abc", "aXbYc", "acb",
                                 "aba", "a", "aa", "bab", "ba"};
    for (const char* mask : masks) {
        kkarr patterns;
        split_mask_list(kkval(mask), patterns);
        // No mask here contains ;, so each yields exactly one entry.
        ASSERT_EQ(patterns.count(), 1) << mask;
        // The expression compiled from that same entry, ignoring case, is the reference the
        // pruning must agree with.
        const compiled_pattern expression(patterns.at(0).text(), regex_icase | regex_nosub);
        filter_set f;
        f.file_include = &patterns;
        for (const char* name : names) {
            // A fresh one-node tree per name: the node survives prune exactly when the mask keeps
            // that name.
            kkfile_tree tree;
            kkfile_node* n = new kkfile_node;
            n->name = name;
            tree.append_top_level(n);
            prune(tree, f);
            EXPECT_EQ(tree.count() == 1, expression.matches(name)) << mask << " " << name;
        }
    }
}

}  // namespace
}  // namespace brevano
