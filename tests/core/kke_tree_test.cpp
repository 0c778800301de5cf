/*
 * Tests kke_tree, whose nodes derive from kknode and link to parent, siblings and children. The
 * tree deletes the nodes it holds on remove, clear and destruction. test_node counts its live
 * instances in a global, so the fixture's TearDown can prove that every node was freed. shape()
 * renders the tree and checks each back-link and count as it goes, so every structural check also
 * verifies the links. ordered_tree overrides compare to test its dispatch through a base
 * reference.
 */
#include "core/kke_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

// Raised by each test_node constructor, copies included, and lowered by the destructor; SetUp
// zeroes it.
int live_nodes = 0;

struct test_node : kknode<test_node> {
    explicit test_node(std::string n) : name(std::move(n)) { ++live_nodes; }
    test_node(const test_node& other) : kknode(other), name(other.name) { ++live_nodes; }
    ~test_node() { --live_nodes; }
    std::string name;
};

struct ordered_tree : kke_tree<test_node> {
    int compare(const test_node& a, const test_node& b) const override {
        return a.name.compare(b.name);
    }
};

// Writes the tree in pre-order as "name(children)" and checks every link
// against the counts and parents on the way.
std::string shape(const kke_tree<test_node>& tree) {
    std::string out;
    const test_node* prev = nullptr;
    int top = 0;
    // This top-level pass checks previous links, null parents, last() and count(), which counts
    // top-level nodes only.
    for (const test_node* n = tree.first(); n; n = n->next()) {
        EXPECT_EQ(n->previous(), prev);
        EXPECT_EQ(n->parent(), nullptr);
        prev = n;
        ++top;
    }
    EXPECT_EQ(tree.last(), prev);
    EXPECT_EQ(tree.count(), top);

    struct walker {
        // Recurses once per level, so shape() is only used on shallow trees.
        static void write(const test_node* n, std::string& out) {
            for (; n; n = n->next()) {
                out += n->name;
                if (n->first_child()) {
                    out += "(";
                    int children = 0;
                    const test_node* last = nullptr;
                    for (const test_node* c = n->first_child(); c; c = c->next()) {
                        EXPECT_EQ(c->parent(), n);
                        EXPECT_EQ(c->previous(), last);
                        last = c;
                        ++children;
                    }
                    EXPECT_EQ(n->last_child(), last);
                    EXPECT_EQ(n->child_count(), children);
                    write(n->first_child(), out);
                    out += ")";
                } else {
                    EXPECT_EQ(n->child_count(), 0);
                    EXPECT_EQ(n->last_child(), nullptr);
                }
                if (n->next()) out += " ";
            }
        }
    };
    walker::write(tree.first(), out);
    return out;
}

std::string preorder(const kke_tree<test_node>& tree) {
    std::string out;
    for (const test_node* n = tree.first(); n; n = tree.next_in_preorder(n)) out += n->name;
    return out;
}

class KkeTree : public ::testing::Test {
protected:
    void SetUp() override { live_nodes = 0; }
    void TearDown() override {
        tree.clear();
        EXPECT_EQ(live_nodes, 0);
    }
    // Allocated with new; the tree takes ownership once the node is added, and TearDown's clear
    // frees it.
    test_node* node(const char* name) { return new test_node(name); }
    kke_tree<test_node> tree;
};

TEST_F(KkeTree, BuildsSiblingsAndChildrenInEveryPosition) {
    test_node* b = node("b");
    EXPECT_TRUE(tree.add_root(b));
    tree.add_root(node("a"));             // in front of b
    tree.append_top_level(node("d"));     // last
    tree.insert_after(node("c"), b);      // between b and d
    tree.add_child(node("y"), b);
    tree.prepend_child(node("x"), b);
    tree.add_child(node("z"), b);
    test_node* x = b->first_child();
    tree.insert_after(node("x2"), x);
    tree.insert_before(node("w"), x);
    tree.add_child(node("x1"), x);
    tree.add_after(node("e"), b);         // last in b's sibling list
    tree.add_after(node("z2"), x);        // last child of b
    EXPECT_EQ(shape(tree), "a b(w x(x1) x2 y z z2) c d e");
    // The count covers only the five top-level nodes a, b, c, d and e, and b has six children.
    EXPECT_EQ(tree.count(), 5);
    EXPECT_EQ(b->child_count(), 6);
}

TEST_F(KkeTree, NullReferenceChangesNothing) {
    test_node* n = node("n");
    EXPECT_FALSE(tree.add_after(n, nullptr));
    EXPECT_FALSE(tree.add_child(n, nullptr));
    EXPECT_FALSE(tree.prepend_child(n, nullptr));
    EXPECT_FALSE(tree.insert_after(n, nullptr));
    EXPECT_FALSE(tree.add_root(nullptr));
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.first(), nullptr);
    // Every add failed, so n was never owned by the tree and must be deleted here.
    delete n;
}

TEST_F(KkeTree, PreorderAndSkippingChildren) {
    tree.append_top_level(node("a"));
    test_node* b = node("b");
    tree.append_top_level(b);
    tree.append_top_level(node("e"));
    test_node* c = node("c");
    tree.add_child(c, b);
    tree.add_child(node("d"), c);
    EXPECT_EQ(preorder(tree), "abcde");
    EXPECT_EQ(tree.next_skipping_children(b)->name, "e");
    // from the deepest node the walk climbs to the nearest ancestor's sibling
    EXPECT_EQ(tree.next_in_preorder(c->first_child())->name, "e");
    EXPECT_EQ(tree.next_skipping_children(c)->name, "e");
    EXPECT_EQ(tree.next_in_preorder(tree.last()), nullptr);
    EXPECT_EQ(tree.next_in_preorder(nullptr), nullptr);
}

TEST_F(KkeTree, RemoveFreesTheWholeSubtreeAndRelinks) {
    struct removal {
        const char* victim;
        const char* expected;
    };
    const removal cases[] = {
        {"a", "b(c(d)) e"}, {"b", "a e"}, {"c", "a b e"}, {"d", "a b(c) e"}, {"e", "a b(c(d))"},
    };
    for (const removal& r : cases) {
        tree.clear();
        tree.append_top_level(node("a"));
        test_node* b = node("b");
        tree.append_top_level(b);
        tree.append_top_level(node("e"));
        tree.add_child(node("c"), b);
        tree.add_child(node("d"), b->first_child());
        test_node* victim = tree.first();
        while (victim->name != r.victim) victim = tree.next_in_preorder(victim);
        // Removing a node also frees its subtree, e.g. removing b drops c and d as well.
        tree.remove(victim);
        EXPECT_EQ(shape(tree), r.expected) << "removing " << r.victim;
    }
    tree.clear();
    EXPECT_EQ(live_nodes, 0);
}

TEST_F(KkeTree, PruneWalkRemovesWhileIterating) {
    for (const char* name : {"keep1", "drop", "keep2"}) tree.append_top_level(node(name));
    tree.add_child(node("child"), tree.first()->next());
    for (test_node* n = tree.first(); n;) {
        if (n->name == "drop") {
            // The next node is taken before remove, and it skips the children, because remove
            // frees drop along with its child.
            test_node* next = tree.next_skipping_children(n);
            tree.remove(n);
            n = next;
        } else {
            n = tree.next_in_preorder(n);
        }
    }
    EXPECT_EQ(shape(tree), "keep1 keep2");
    // Only keep1 and keep2 remain alive; drop's child went with it.
    EXPECT_EQ(live_nodes, 2);
}

TEST_F(KkeTree, UnlinkedNodeCanMoveElsewhere) {
    tree.append_top_level(node("a"));
    test_node* b = node("b");
    tree.append_top_level(b);
    tree.add_child(node("c"), b);
    // unlink detaches b with its child c without freeing either, so the subtree can be linked in
    // again elsewhere.
    tree.unlink(b);
    EXPECT_EQ(shape(tree), "a");
    tree.prepend_child(b, tree.first());
    EXPECT_EQ(shape(tree), "a(b(c))");
}

TEST_F(KkeTree, ClearAndDestructorFreeDeepAndWideTrees) {
    test_node* parent = nullptr;
    // Builds a chain 100000 levels deep; only counts and live_nodes are checked, not shape.
    for (int i = 0; i < 100000; ++i) {
        test_node* n = node("n");
        parent ? tree.add_child(n, parent) : tree.append_top_level(n);
        parent = n;
    }
    for (int i = 0; i < 100000; ++i) tree.append_top_level(node("w"));
    // The count is 100001: the chain's top node plus the 100000 wide nodes.
    EXPECT_EQ(tree.count(), 100001);
    tree.clear();
    EXPECT_EQ(live_nodes, 0);
    EXPECT_EQ(tree.first(), nullptr);
    EXPECT_EQ(tree.count(), 0);
    {
        kke_tree<test_node> scoped;
        scoped.append_top_level(node("x"));
        // Leaving the scope destroys the tree, which must free both nodes.
        scoped.add_child(node("y"), scoped.first());
    }
    EXPECT_EQ(live_nodes, 0);
}

TEST_F(KkeTree, CompareAnswersZeroUnlessOverridden) {
    test_node a("a"), b("b");
    EXPECT_EQ(tree.compare(a, b), 0);
    ordered_tree ordered;
    // Through a base reference the override still applies, so "a" sorts before "b".
    const kke_tree<test_node>& base = ordered;
    EXPECT_LT(base.compare(a, b), 0);
}

TEST_F(KkeTree, CopiedNodeIsDetached) {
    tree.append_top_level(node("a"));
    tree.add_child(node("b"), tree.first());
    // A copy of a node that has a child keeps its name but has no children and belongs to no tree;
    // it is destroyed at the end of the test.
    test_node copy(*tree.first());
    EXPECT_EQ(copy.name, "a");
    EXPECT_EQ(copy.first_child(), nullptr);
    EXPECT_EQ(copy.child_count(), 0);
}

}  // namespace
}  // namespace brevano
