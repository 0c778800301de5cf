/*
 * Checks the in-memory file tree and the calls that fill it: how nodes sort, how a node named by a
 * backslash path is hung under folders already in the tree or under folders made for it, how stat
 * and scan_folder read the real file system, and how undated folders take times from their
 * contents. Nodes are built with entry and make and handed to the tree. The checks look at
 * parents, at sibling order through next() and at the top-level count. scan_folder also changes
 * the current folder, so later checks on the current path depend on the last scan that succeeded.
 */
#include "files/file_tree.h"

#include "platform/os_calls.h"
#include "files/process_folders.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brevano {
namespace {

using test::set_modification_time;
using test::temp_folder;
namespace fs = std::filesystem;

// Builds a node by value with the given fields; every other field keeps its default.
kkfile_node entry(const char* name, bool folder, std::uint64_t size = 0, std::int32_t time = 0) {
    kkfile_node n;
    n.name = name;
    n.is_folder = folder ? 1 : 0;
    n.size = size;
    n.time = time;
    return n;
}

// A heap copy of entry, for the tree calls that take nodes by pointer.
kkfile_node* make(const char* name, bool folder) { return new kkfile_node(entry(name, folder)); }

// The names of a node and of the siblings after it, in next() order.
std::vector<std::string> names(const kkfile_node* first) {
    std::vector<std::string> out;
    for (const kkfile_node* n = first; n; n = n->next()) out.push_back(n->name.text());
    return out;
}

// Rows give only the sign of compare, so results are reduced to -1, 0 or 1.
int sign(int x) { return (x > 0) - (x < 0); }

TEST(FileNode, StartsEmpty) {
    kkfile_node n;
    EXPECT_STREQ(n.name.text(), "");
    EXPECT_EQ(n.name.length(), 0);
    EXPECT_TRUE(n.extension().empty());
    EXPECT_EQ(n.is_folder, 0);
    EXPECT_EQ(n.size, 0u);
    EXPECT_EQ(n.time, 0);
    EXPECT_EQ(n.attributes, 0u);
    // valid starts at 1, while every other field starts at zero or empty.
    EXPECT_EQ(n.valid, 1);
}

// A folder sorts before a file under any key: folder z comes before file a by name, and a folder
// of size 9 comes before a file of size 0 by size. Sizes compare as full 64-bit values (5 GiB
// beyond 4294967295), and times compare from INT_MIN to INT_MAX without overflow. A key of 7, none
// of the named ones, calls every pair equal.
TEST(FileTreeCompare, FoldersFirstThenTheSortKey) {
    const std::uint64_t five_gib = 5ULL << 30;
    struct {
        std::int32_t key;
        kkfile_node a, b;
        int expected;  // sign
    } cases[] = {
        {kkfile_tree::by_name, entry("z", true), entry("a", false), -1},
        {kkfile_tree::by_size, entry("a", false, 0), entry("z", true, 9), 1},
        {kkfile_tree::by_name, entry("b", false), entry("a", false), 1},
        {kkfile_tree::by_name, entry("B", false), entry("a", false), -1},
        {kkfile_tree::by_name, entry("ab", false), entry("abc", false), -1},
        {kkfile_tree::by_size, entry("a", false, 4294967295u), entry("b", false, 1), 1},
        {kkfile_tree::by_size, entry("a", false, five_gib), entry("b", false, 4294967295u), 1},
        {kkfile_tree::by_size, entry("a", false, five_gib), entry("b", false, five_gib + 1), -1},
        {kkfile_tree::by_size, entry("a", false, 7), entry("b", false, 7), 0},
        {kkfile_tree::by_time, entry("a", false, 0, INT_MIN), entry("b", false, 0, INT_MAX), -1},
        {kkfile_tree::by_time, entry("a", false, 0, INT_MAX), entry("b", false, 0, -1), 1},
        {7, entry("b", false, 9, 9), entry("a", false, 1, 1), 0},
    };
    // The first row's folder gets a hidden tail and must still sort first by name.
    cases[0].a.name = "z.z";
    cases[0].a.name.hide_tail(1);
    for (auto& c : cases) {
        kkfile_tree tree;
        tree.sort_key = c.key;
        EXPECT_EQ(sign(tree.compare(c.a, c.b)), c.expected) << c.a.name.text() << " " << c.b.name.text();
    }
    kkfile_tree by_ext;
    by_ext.sort_key = kkfile_tree::by_extension;
    kkfile_node a, b;
    a.name = "a.txt";
    a.name.hide_tail(1);
    b.name = "b.htm";
    b.name.hide_tail(1);
    // hide_tail(1) takes the extension out of view() while extension() still returns it.
    EXPECT_EQ(a.name.view(), "a");
    EXPECT_EQ(a.extension(), ".txt");
    // By extension ".txt" follows ".htm", though the names alone would put a before b.
    EXPECT_GT(by_ext.compare(a, b), 0);
}

// attach_by_path splits the node's name at backslashes and walks down from the top level, matching
// only folders by name. The node goes under the deepest folder matched and keeps the rest of the
// path as its name. With no match at the top level it is appended there under its whole name.
TEST(AttachByPath, PlacesMembersUnderTheDeepestFolder) {
    kkfile_tree tree;
    kkfile_node* doc = make("doc", true);
    kkfile_node* docs = make("docs", true);
    tree.append_top_level(doc);
    tree.append_top_level(make("docs", false));  // a file of that name is no parent
    tree.append_top_level(docs);
    kkfile_node* sub = make("sub", true);
    tree.add_child(sub, docs);

    kkfile_node* readme = make("docs\\readme", false);
    attach_by_path(tree, readme);
    EXPECT_EQ(readme->parent(), docs);
    EXPECT_STREQ(readme->name.text(), "readme");

    // docs and sub match but "more" does not, so the node lands in sub as "more\x.txt".
    kkfile_node* deep = make("docs\\sub\\more\\x.txt", false);
    attach_by_path(tree, deep);
    EXPECT_EQ(deep->parent(), sub);
    EXPECT_STREQ(deep->name.text(), "more\\x.txt");

    kkfile_node* top = make("other\\y.txt", false);
    attach_by_path(tree, top);
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(tree.last(), top);
    EXPECT_STREQ(top->name.text(), "other\\y.txt");

    kkfile_node* exact = make("docs", false);  // the folder's own name, no "\"
    attach_by_path(tree, exact);
    // A name with no separator is never placed inside a folder, even one of that very name.
    EXPECT_EQ(exact->parent(), nullptr);

    // readme is appended after sub, which was already there.
    EXPECT_EQ(names(docs->first_child()), (std::vector<std::string>{"sub", "readme"}));
    // count() here counts only top-level nodes: doc, both docs entries, other\y.txt and the second
    // docs file make five.
    EXPECT_EQ(tree.count(), 5);
    attach_by_path(tree, nullptr);
    EXPECT_EQ(tree.count(), 5);
}

TEST(AttachByPath, TheFirstMatchingSiblingWins) {
    kkfile_tree tree;
    kkfile_node* x = make("x", true);
    tree.append_top_level(x);
    kkfile_node* twin = make("x", true);  // a second folder of the same name
    tree.append_top_level(twin);
    kkfile_node* h = make("x\\h", false);
    attach_by_path(tree, h);
    // Of two top-level folders named x, the one met first takes h.
    EXPECT_EQ(h->parent(), x);
    // a folder whose name holds the separator is never a step of a path:
    // paths are walked one name at a time
    kkfile_node* odd = make("a\\b", true);
    tree.append_top_level(odd);
    kkfile_node* f = make("a\\b\\f", false);
    attach_by_path(tree, f);
    EXPECT_EQ(f->parent(), nullptr);
}

// place_by_path makes each missing folder on the way, here a and b, stamped with the time passed
// (77). It hangs the node under the last of them with its name cut to "f", and returns it.
TEST(PlaceByPath, MakesMissingFoldersOnceAndMergesFolderEntries) {
    kkfile_tree tree;
    kkfile_node* f = make("a\\b\\f", false);
    EXPECT_EQ(place_by_path(tree, f, 77), f);
    ASSERT_EQ(tree.count(), 1);
    kkfile_node* a = tree.first();
    EXPECT_STREQ(a->name.text(), "a");
    EXPECT_EQ(a->time, 77);
    kkfile_node* b = a->first_child();
    EXPECT_STREQ(b->name.text(), "b");
    EXPECT_EQ(f->parent(), b);
    EXPECT_STREQ(f->name.text(), "f");
    // a folder entry of a folder made before stands for the same folder
    EXPECT_EQ(place_by_path(tree, make("a\\b", true), 0), b);
    kkfile_node* g = make("a\\g", false);
    place_by_path(tree, g, 0);
    // g joins the existing a after b, rather than making a second a.
    EXPECT_EQ(names(a->first_child()), (std::vector<std::string>{"b", "g"}));
    EXPECT_EQ(place_by_path(tree, nullptr, 0), nullptr);
}

// Lookups must follow the tree as remove, insert_before, prepend_child and add_child leave it: a
// removed folder no longer matches, and folders put in by these calls do.
TEST(AttachByPath, FollowsChangesMadeByOtherTreeOperations) {
    kkfile_tree tree;
    kkfile_node* docs = make("docs", true);
    tree.append_top_level(docs);
    attach_by_path(tree, make("docs\\a", false));
    tree.remove(docs);
    kkfile_node* orphan = make("docs\\b", false);
    attach_by_path(tree, orphan);
    // With docs removed, docs\b finds no folder and stays at the top under its full name.
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_STREQ(orphan->name.text(), "docs\\b");

    kkfile_node* lib = make("lib", true);
    tree.insert_before(lib, orphan);  // not an append
    kkfile_node* inner = make("inner", true);
    tree.prepend_child(inner, lib);
    kkfile_node* deep = make("lib\\inner\\c", false);
    attach_by_path(tree, deep);
    EXPECT_EQ(deep->parent(), inner);

    // a whole subtree appended at once
    kkfile_node* src = make("src", true);
    kkfile_node* sub = make("sub", true);
    // sub hangs under src before src joins the tree; once src is appended, the path src\sub\e
    // still reaches sub.
    tree.add_child(sub, src);  // src is not in the tree yet
    tree.append_top_level(src);
    kkfile_node* e = make("src\\sub\\e", false);
    attach_by_path(tree, e);
    EXPECT_EQ(e->parent(), sub);
    EXPECT_STREQ(e->name.text(), "e");
}

TEST(Stat, LooksUpFilesAndFolders) {
    temp_folder fx;
    fx.folder("dir");
    fx.write("dir/f.txt", "12345");
    kkfile_node node;
    // stat rewrites the value it is given: a path with "/" becomes the system form with "\"
    // separators, and the node's name is that rewritten text.
    kkval folder((fx.path("dir") + "/").c_str());
    ASSERT_TRUE(stat(node, folder));
    EXPECT_EQ(std::string(folder.text()), fx.system_path("dir") + "\\");
    EXPECT_STREQ(node.name.text(), folder.text());  // the trailing "\" stays
    EXPECT_EQ(node.is_folder, 1);
    EXPECT_TRUE(node.attributes & file_attribute_folder);

    kkval file(fx.path("dir/f.txt").c_str());
    ASSERT_TRUE(stat(node, file));
    EXPECT_EQ(node.is_folder, 0);
    EXPECT_EQ(node.size, 5u);
    // The file was just written, so its time lies within 5 seconds of now.
    EXPECT_NEAR(node.time, static_cast<double>(os::now()), 5);
    EXPECT_EQ(node.attributes & file_attribute_folder, 0u);

    kkval root("/");
    EXPECT_TRUE(stat(node, root));
    EXPECT_EQ(node.is_folder, 1);
    kkval missing(fx.path("missing").c_str()), empty("");
    // A missing path and an empty one both fail.
    EXPECT_FALSE(stat(node, missing));
    EXPECT_FALSE(stat(node, empty));
}

// The expected order is built from os::read_folder itself: all folders, then all files, each group
// in the order the system returned it. The check therefore holds whatever that order is.
TEST(ScanFolder, FoldersFirstEachInTheOrderRead) {
    temp_folder fx;
    fx.folder("top");
    for (const char* f : {"f1", "d1/", "f2", "d2/", ".hidden", "d3/", "f3"}) {
        std::string name = f;
        if (name.back() == '/')
            fx.folder("top/" + name);
        else
            fx.write("top/" + name, name);
    }
    std::vector<os::entry_info> read;
    ASSERT_TRUE(os::read_folder(fx.system_path("top"), "*", read));
    std::vector<std::string> folders, files;
    for (const auto& e : read) (e.is_folder ? folders : files).push_back(e.name);
    std::vector<std::string> expected = folders;
    expected.insert(expected.end(), files.begin(), files.end());

    kkfile_tree tree;
    EXPECT_TRUE(scan_folder(kkval(fx.path("top").c_str()), tree, kkval("*")));
    EXPECT_EQ(names(tree.first()), expected);
    EXPECT_EQ(tree.count(), 7);
    // scan_folder leaves the current folder at the one it scanned.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), fx.path("top")));
    for (const kkfile_node* n = tree.first(); n; n = n->next()) {
        std::string name = n->name.text();
        // Names starting with "d" were made as folders, and each file holds its own name, so a
        // file's size is its name's length.
        EXPECT_EQ(n->is_folder, name[0] == 'd') << name;
        EXPECT_EQ(n->size, n->is_folder ? 0u : name.size()) << name;
        EXPECT_EQ(n->valid, 1);
        EXPECT_EQ(n->parent(), nullptr);
        EXPECT_EQ(n->first_child(), nullptr);
        // Only .hidden carries the hidden attribute.
        EXPECT_EQ(name == ".hidden", (n->attributes & file_attribute_hidden) != 0) << name;
    }
}

TEST(ScanFolder, EmptyMissingAndPatterns) {
    temp_folder fx;
    fx.folder("empty");
    fx.folder("some/Sub.TXT");
    fx.write("some/a.txt", "a");
    fx.write("some/b.htm", "b");
    kkfile_tree tree;
    EXPECT_TRUE(scan_folder(kkval(fx.path("empty").c_str()), tree, kkval("*")));
    EXPECT_EQ(tree.first(), nullptr);  // "." and ".." never appear

    tree.append_top_level(make("kept", false));
    // A folder that cannot be read fails and leaves the tree as it was, and the current folder
    // stays at the last one scanned.
    EXPECT_FALSE(scan_folder(kkval(fx.path("missing").c_str()), tree, kkval("*")));
    EXPECT_EQ(names(tree.first()), std::vector<std::string>{"kept"});
    EXPECT_TRUE(fs::equivalent(fs::current_path(), fx.path("empty")));

    kkfile_tree txt;
    // The pattern matches regardless of case and takes folders as well as files, so the folder
    // Sub.TXT is listed, and listed first.
    EXPECT_TRUE(scan_folder(kkval(fx.path("some").c_str()), txt, kkval("*.txt")));
    EXPECT_EQ(names(txt.first()), (std::vector<std::string>{"Sub.TXT", "a.txt"}));
    kkfile_tree all;
    // Every name here has a dot, so "*.*" takes all three.
    EXPECT_TRUE(scan_folder(kkval(fx.path("some").c_str()), all, kkval("*.*")));
    EXPECT_EQ(all.count(), 3);
}

TEST(ScanFolder, LinksAndLargeFiles) {
    temp_folder fx;
    fx.folder("top/inner");
    fx.write("top/big", "");
    const std::uint64_t five_gib = 5ULL << 30;
    // Resizing gives a 5 GiB file without writing it, to check sizes past 32 bits.
    fs::resize_file(fx.path("top/big"), five_gib);
    std::error_code ec;
    fs::create_directory_symlink("..", fx.path("top/inner/back"), ec);
    // The test is skipped where links cannot be made.
    if (ec) GTEST_SKIP() << "no symbolic links here";
    fs::create_symlink("no-such-target", fx.path("top/inner/dangling"));
    fs::create_symlink("../big", fx.path("top/inner/to-big"));

    kkfile_tree tree;
    ASSERT_TRUE(scan_folder(kkval(fx.path("top").c_str()), tree, kkval("*")));
    const kkfile_node* big = tree.last();
    EXPECT_STREQ(big->name.text(), "big");
    EXPECT_EQ(big->size, five_gib);

    kkfile_tree inner;
    ASSERT_TRUE(scan_folder(kkval(fx.path("top/inner").c_str()), inner, kkval("*")));
    ASSERT_EQ(inner.count(), 3);
    // Only the link to a folder counts as a folder, and is_folder_link tells it apart from a real
    // one; like other folders it comes first.
    const kkfile_node* back = inner.first();
    EXPECT_STREQ(back->name.text(), "back");
    EXPECT_EQ(back->is_folder, 1);
    EXPECT_TRUE(back->is_folder_link());
    for (const kkfile_node* n = back->next(); n; n = n->next()) {
        EXPECT_EQ(n->is_folder, 0);
        EXPECT_FALSE(n->is_folder_link());
        EXPECT_TRUE(n->attributes & file_attribute_link);
        // A link to a file reports its target's size; a dangling link reports 0.
        EXPECT_EQ(n->size, std::string(n->name.text()) == "dangling" ? 0 : five_gib) << n->name.text();
    }
    kkfile_node node;
    kkval dangling(fx.path("top/inner/dangling").c_str());
    // stat on a dangling link still succeeds and reports a file of size 0.
    EXPECT_TRUE(stat(node, dangling));
    EXPECT_EQ(node.is_folder, 0);
    EXPECT_EQ(node.size, 0u);
}

TEST(ScanFolder, TimesBefore1970AndPast2038) {
    temp_folder fx;
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"a1969", -86400}, {"b2038", 2147483648LL}, {"c2040", 2208988800LL}};
    fx.folder("top");
    for (const auto& c : cases) {
        fx.write("top/" + c.first, "x");
        ASSERT_TRUE(set_modification_time(fx.path("top/" + c.first), c.second)) << c.first;
    }
    kkfile_tree tree;
    ASSERT_TRUE(scan_folder(kkval(fx.path("top").c_str()), tree, kkval("*")));
    for (const kkfile_node* n = tree.first(); n; n = n->next()) {
        for (const auto& c : cases)
            if (c.first == n->name.text()) {
                // Each time is checked to within 2 seconds.
                EXPECT_NEAR(n->time, c.second, 2) << c.first;
            }
    }
    EXPECT_EQ(tree.count(), 3);
}

// Folders not in the list passed take the newest time among everything below them, at any depth:
// inner takes the 2208988800 of new, and top takes the same, the newer of inner and old (-5).
// stored is in the list and keeps 7 despite its child at 99; empty has nothing below it and keeps
// 3.
TEST(DateFoldersByContents, UndatedFoldersTakeTheNewestTimeBelowThem) {
    kkfile_tree tree;
    auto add = [&](kkfile_node* parent, const char* name, bool folder, std::int64_t time) {
        auto* n = new kkfile_node;
        n->name = name;
        n->is_folder = folder ? 1 : 0;
        n->time = time;
        if (parent)
            tree.add_child(n, parent);
        else
            tree.append_top_level(n);
        return n;
    };
    kkfile_node* top = add(nullptr, "top", true, 0);
    kkfile_node* inner = add(top, "inner", true, 0);
    add(inner, "new", false, 2208988800LL);
    add(top, "old", false, -5);
    kkfile_node* stored = add(nullptr, "stored", true, 7);
    add(stored, "x", false, 99);
    kkfile_node* empty = add(nullptr, "empty", true, 3);
    date_folders_by_contents(tree, {stored});
    EXPECT_EQ(inner->time, 2208988800LL);
    EXPECT_EQ(top->time, 2208988800LL);
    EXPECT_EQ(stored->time, 7);
    EXPECT_EQ(empty->time, 3);
}

}  // namespace
}  // namespace brevano
