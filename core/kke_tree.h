#pragma once

#include <cstdint>

namespace brevano {

template <class T> class kke_tree;

// The links of one node of a kke_tree. A node class derives from it with
// itself as T (class kkfile_node : public kknode<kkfile_node>), so the links
// lead to the derived class without casts. Only the tree changes the links,
// which keeps parents, siblings and counts consistent.
template <class T>
class kknode {
public:
    kknode() = default;
    // A copy carries the node's data but none of its links: it is a new,
    // detached node, and assigning data leaves the target where it is.
    kknode(const kknode&) {}
    kknode& operator=(const kknode&) { return *this; }

    T* parent() const { return parent_; }
    T* next() const { return next_; }
    T* first_child() const { return first_child_; }
    T* previous() const { return previous_; }
    T* last_child() const { return last_child_; }
    int32_t child_count() const { return child_count_; }

private:
    friend class kke_tree<T>;
    T* parent_ = nullptr;
    T* next_ = nullptr;
    T* first_child_ = nullptr;
    T* previous_ = nullptr;
    // kept beside the first child so that appending a sibling costs O(1),
    // which a folder of many thousand entries needs
    T* last_child_ = nullptr;
    int32_t child_count_ = 0;
};

// An ordered tree of nodes of type T (derived from kknode<T>). The tree owns
// every node given to it: remove, clear and the destructor free whole
// subtrees. Operations that take a reference node do nothing and answer false
// when the node or the reference is null; the caller then still owns n.
// A tree that keeps its nodes in a store of its own frees them through
// free_node, and clears itself in its own destructor (the base destructor
// can no longer reach the override).
template <class T>
class kke_tree {
public:
    kke_tree() = default;
    kke_tree(const kke_tree&) = delete;
    kke_tree& operator=(const kke_tree&) = delete;
    virtual ~kke_tree() { clear(); }

    T* first() const { return first_; }
    T* last() const { return last_; }
    // number of top-level nodes
    int32_t count() const { return count_; }
    // Changes with every link, unlink and clear, so that an index kept beside
    // the tree can tell whether it still describes it.
    uint64_t revision() const { return revision_; }

    // Ordering of two nodes for the trees that sort their siblings; negative
    // when a comes first. The plain tree has no order.
    virtual int compare(const T& a, const T& b) const {
        (void)a;
        (void)b;
        return 0;
    }

    // n becomes the last sibling in the sibling list of r, with r's parent.
    bool add_after(T* n, T* r) {
        if (!n || !r) return false;
        link_before(n, r->parent_, nullptr);
        return true;
    }

    // n becomes the last top-level node.
    bool append_top_level(T* n) {
        if (!n) return false;
        link_before(n, nullptr, nullptr);
        return true;
    }

    // n becomes the first top-level node, in front of any existing ones.
    bool add_root(T* n) {
        if (!n) return false;
        link_before(n, nullptr, first_);
        return true;
    }

    // n becomes the last child of p.
    bool add_child(T* n, T* p) {
        if (!n || !p) return false;
        link_before(n, p, nullptr);
        return true;
    }

    // n becomes the first child of p.
    bool prepend_child(T* n, T* p) {
        if (!n || !p) return false;
        link_before(n, p, p->first_child_);
        return true;
    }

    // n becomes the sibling right after s, under s's parent (or at top level).
    bool insert_after(T* n, T* s) {
        if (!n || !s) return false;
        link_before(n, s->parent_, s->next_);
        return true;
    }

    // n becomes the sibling right before s, under s's parent (or at top level).
    bool insert_before(T* n, T* s) {
        if (!n || !s) return false;
        link_before(n, s->parent_, s);
        return true;
    }

    // Takes n with its subtree out of the tree without freeing it; the
    // caller owns it afterwards (to attach it elsewhere or delete it).
    void unlink(T* n) {
        if (!n) return;
        ++revision_;
        T* p = n->parent_;
        if (n->previous_) {
            n->previous_->next_ = n->next_;
        } else if (p) {
            p->first_child_ = n->next_;
        } else {
            first_ = n->next_;
        }
        if (n->next_) {
            n->next_->previous_ = n->previous_;
        } else if (p) {
            p->last_child_ = n->previous_;
        } else {
            last_ = n->previous_;
        }
        if (p) {
            --p->child_count_;
        } else {
            --count_;
        }
        n->parent_ = n->next_ = n->previous_ = nullptr;
    }

    // Unlinks n and frees it with its whole subtree.
    void remove(T* n) {
        if (!n) return;
        unlink(n);
        free_subtree(n);
    }

    // Depth-first pre-order successor: n's first child, otherwise the next
    // sibling of n or of its nearest ancestor that has one, or null.
    T* next_in_preorder(const T* n) const {
        if (!n) return nullptr;
        if (n->first_child_) return n->first_child_;
        return next_skipping_children(n);
    }

    // As next_in_preorder, but never descends into n.
    T* next_skipping_children(const T* n) const {
        for (; n; n = n->parent_) {
            if (n->next_) return n->next_;
        }
        return nullptr;
    }

    // Frees all nodes.
    void clear() {
        ++revision_;
        while (first_) {
            T* n = first_;
            first_ = n->next_;
            free_subtree(n);
        }
        last_ = nullptr;
        count_ = 0;
    }

protected:
    // Frees one node whose links are no longer followed.
    virtual void free_node(T* n) { delete n; }

private:
    // Links the detached node n into the children of p (the top level when p
    // is null) in front of `before`, or at the end when `before` is null.
    void link_before(T* n, T* p, T* before) {
        ++revision_;
        T*& head = p ? p->first_child_ : first_;
        T*& tail = p ? p->last_child_ : last_;
        n->parent_ = p;
        n->next_ = before;
        n->previous_ = before ? before->previous_ : tail;
        if (n->previous_) {
            n->previous_->next_ = n;
        } else {
            head = n;
        }
        if (before) {
            before->previous_ = n;
        } else {
            tail = n;
        }
        if (p) {
            ++p->child_count_;
        } else {
            ++count_;
        }
    }

    // Frees n and everything below it without recursion, so that deep or
    // wide trees cannot exhaust the stack.
    void free_subtree(T* n) {
        T* cur = n;
        for (;;) {
            if (T* c = cur->first_child_) {
                cur->first_child_ = c->next_;
                cur = c;
                continue;
            }
            T* up = cur == n ? nullptr : cur->parent_;
            free_node(cur);
            if (!up) return;
            cur = up;
        }
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    int32_t count_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace brevano
