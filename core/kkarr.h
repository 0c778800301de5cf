#pragma once

#include <cstddef>
#include <cstdint>

#include "core/kkval.h"

namespace brevano {

class kkarr;

// One element of a kkarr. Readers that walk the list themselves (the parsers
// read their input queue chunk by chunk) follow next() and previous(); only
// the array changes the links.
class kkarrnode {
public:
    // Nodes come from a shared pool rather than one heap block each: a big
    // listing holds millions of them, and the allocator's per-block overhead
    // would add a third to their size.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    kkarrnode* next() const { return next_; }
    kkarrnode* previous() const { return previous_; }
    kkval value;

private:
    friend class kkarr;
    kkarrnode* next_ = nullptr;
    kkarrnode* previous_ = nullptr;
};

// An ordered sequence of kkval: a doubly linked list that owns its values,
// with one built-in forward iteration cursor shared by all its readers.
// Adding or removing an element ends an iteration in progress; call rewind()
// before iterating again.
class kkarr {
public:
    kkarr() = default;
    // A copy holds copies of the values and a fresh cursor.
    kkarr(const kkarr& other);
    kkarr& operator=(const kkarr& other);
    virtual ~kkarr() { clear(); }

    // Appends v; a string's text moves into the array and v is left an empty
    // string, other types are copied. The parsers override it to take in
    // their input.
    virtual void push_back(kkval& v);
    void push_back(kkval&& v) { push_back(v); }
    // Appends a copy of v; v is unchanged.
    void push_back_copy(const kkval& v);
    // Inserts v in front of the first element, taking it as push_back does.
    void push_front(kkval& v);
    void push_front(kkval&& v) { push_front(v); }

    // Moves the last (first) value into out and removes its element; false
    // and out unchanged when the array is empty.
    bool pop_back(kkval& out) { return pop(tail_, out); }
    bool pop_front(kkval& out) { return pop(head_, out); }

    // The element at position i (0-based). Any other i (negative or past the
    // end) appends one element holding the integer 0 and answers it, so a
    // template reading past the end of a list sees 0 rather than failing.
    // Reading the positions in order costs O(1) each: the array remembers
    // the element it reached last.
    kkval& at(int32_t i);

    int32_t count() const { return count_; }
    void clear();

    // Iteration: rewind(), then next() until it answers false.
    void rewind();
    // Copies the current value (and its position) and moves on.
    bool next(kkval& index_out, kkval& value_out);
    // As above, but the position is neither delivered nor counted on.
    bool next(kkval& value_out);

    kkarrnode* head() const { return head_; }
    kkarrnode* tail() const { return tail_; }

private:
    void link_back(kkarrnode* n);
    void link_front(kkarrnode* n);
    void unlink(kkarrnode* n);
    bool pop(kkarrnode* n, kkval& out);
    // every change of the elements ends the iteration in progress
    void end_iteration() {
        cursor_ = nullptr;
        cursor_index_ = 0;
    }

    int32_t count_ = 0;
    kkarrnode* cursor_ = nullptr;
    int32_t cursor_index_ = -1;
    kkarrnode* head_ = nullptr;
    kkarrnode* tail_ = nullptr;
    // the element at() reached last and its position (null when unknown)
    kkarrnode* last_reached_ = nullptr;
    int32_t last_reached_index_ = 0;
};

}  // namespace brevano
