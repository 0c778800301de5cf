/*
 * Implements the list mechanics behind kkarr. Nodes are linked and unlinked only at the two ends,
 * keeping head_, tail_ and count_ in step, and each such change clears the iteration cursor. at()
 * keeps a cached position (last_reached_ and its index), which the linking steps shift or drop so
 * that it stays accurate.
 */
#include "core/kkarr.h"

namespace brevano {

kkarr::kkarr(const kkarr& other) {
    for (const kkarrnode* n = other.head_; n; n = n->next_) push_back_copy(n->value);
    // push_back_copy ends any iteration, which sets the index to 0; -1 restores the state of a
    // default-constructed array.
    cursor_index_ = -1;
}

kkarr& kkarr::operator=(const kkarr& other) {
    // Without this check, clear() would free the very nodes about to be copied.
    if (this != &other) {
        clear();
        for (const kkarrnode* n = other.head_; n; n = n->next_) push_back_copy(n->value);
    }
    return *this;
}

void kkarr::link_back(kkarrnode* n) {
    n->previous_ = tail_;
    if (tail_) {
        tail_->next_ = n;
    } else {
        head_ = n;
    }
    tail_ = n;
    ++count_;
    end_iteration();
}

void kkarr::link_front(kkarrnode* n) {
    n->next_ = head_;
    if (head_) {
        head_->previous_ = n;
    } else {
        tail_ = n;
    }
    head_ = n;
    ++count_;
    // A new front element moves every position up one: a cached element at 3 is now at 4.
    if (last_reached_) ++last_reached_index_;
    end_iteration();
}

void kkarr::unlink(kkarrnode* n) {
    // Only pop() calls this, with the head or the tail, so removing the head is the one case that
    // shifts the cached position.
    if (n == last_reached_) {
        last_reached_ = nullptr;
    } else if (last_reached_ && n == head_) {
        --last_reached_index_;
    }
    (n->previous_ ? n->previous_->next_ : head_) = n->next_;
    (n->next_ ? n->next_->previous_ : tail_) = n->previous_;
    --count_;
    end_iteration();
}

void kkarr::push_back(kkval& v) {
    kkarrnode* n = new kkarrnode;
    n->value.take(v);
    link_back(n);
}

void kkarr::push_back_copy(const kkval& v) {
    kkarrnode* n = new kkarrnode;
    n->value = v;
    link_back(n);
}

void kkarr::push_front(kkval& v) {
    kkarrnode* n = new kkarrnode;
    n->value.take(v);
    link_front(n);
}

bool kkarr::pop(kkarrnode* n, kkval& out) {
    if (!n) return false;
    out.take(n->value);
    unlink(n);
    delete n;
    return true;
}

kkval& kkarr::at(int32_t i) {
    if (i < 0 || i >= count_) {
        kkval zero(0);
        push_back(zero);
        // an override of push_back may have declined the element
        if (!tail_) link_back(new kkarrnode);
        return tail_->value;
    }
    // Walk from whichever known element is nearest: the head, the tail or
    // the element reached last time (a loop over i = 0, 1, 2 ... moves one
    // step per call).
    kkarrnode* n = head_;
    int32_t at_index = 0;
    int32_t distance = i;
    // With 10 elements and i = 8, the head is 8 steps away but the tail only 1, so the walk starts
    // at the tail.
    if (count_ - 1 - i < distance) {
        n = tail_;
        at_index = count_ - 1;
        distance = count_ - 1 - i;
    }
    if (last_reached_) {
        int32_t d = i - last_reached_index_;
        if (d < 0) d = -d;
        // After reading 5, a read of 6 is one step from the cache and beats both ends.
        if (d < distance) {
            n = last_reached_;
            at_index = last_reached_index_;
        }
    }
    for (; at_index < i; ++at_index) n = n->next_;
    for (; at_index > i; --at_index) n = n->previous_;
    last_reached_ = n;
    last_reached_index_ = i;
    return n->value;
}

void kkarr::clear() {
    while (head_) {
        kkarrnode* n = head_;
        head_ = n->next_;
        delete n;
    }
    tail_ = nullptr;
    count_ = 0;
    last_reached_ = nullptr;
    end_iteration();
}

void kkarr::rewind() {
    cursor_ = head_;
    cursor_index_ = 0;
}

bool kkarr::next(kkval& index_out, kkval& value_out) {
    if (!cursor_) return false;
    index_out = cursor_index_;
    value_out = cursor_->value;
    cursor_ = cursor_->next_;
    ++cursor_index_;
    return true;
}

bool kkarr::next(kkval& value_out) {
    if (!cursor_) return false;
    value_out = cursor_->value;
    cursor_ = cursor_->next_;
    return true;
}

}  // namespace brevano
