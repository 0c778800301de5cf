#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "core/kkval.h"

namespace brevano {

// Orders keys by their textual forms, bytewise on unsigned bytes, case
// sensitive, a proper prefix first; so the integer 10 and the string "10"
// are one key.
struct kkkey_order {
    bool operator()(const kkval& a, const kkval& b) const { return a.compare(b) < 0; }
};

// The engine of the string-keyed maps: entries of type V under unique keys,
// kept in key order. A balanced tree underneath keeps lookups logarithmic even
// when keys arrive sorted, as they do from sorted tables.
template <class V>
class kkbintree {
public:
    using entries = std::map<kkval, V, kkkey_order>;

    kkbintree() = default;
    kkbintree(const kkbintree&) = default;
    kkbintree(kkbintree&&) = default;
    kkbintree& operator=(const kkbintree&) = default;
    kkbintree& operator=(kkbintree&&) = default;
    virtual ~kkbintree() = default;

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // The number of entries, counted afresh.
    int32_t recount() const { return count(); }

    // The entry under the textual form of key, or null.
    V* find_entry(const kkval& key) {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const V* find_entry(const kkval& key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    // Removes the entry with everything it owns; false when key is absent.
    virtual bool remove(const kkval& key) { return entries_.erase(key) > 0; }

    // Walking the entries in key order without touching any iteration.
    typename entries::const_iterator begin() const { return entries_.begin(); }
    typename entries::const_iterator end() const { return entries_.end(); }

protected:
    // The entry under the textual form of key, created empty when absent;
    // the flag tells whether it was created.
    std::pair<V*, bool> insert_entry(const kkval& key) {
        auto it = entries_.find(key);
        if (it != entries_.end()) return {&it->second, false};
        kkval stored;
        stored.set_text(key);  // keys are always stored as strings
        it = entries_.emplace(std::move(stored), V()).first;
        return {&it->second, true};
    }

    entries entries_;
};

// Adds the ordered iteration: rewind() starts it at the smallest key and each
// next_entry() delivers the following entry. The iteration survives
// replacing the values of existing keys (the markup reader rewrites
// attribute values while iterating over them); inserting or removing a key
// ends it, and next_entry() then answers null until the next rewind().
template <class V>
class kkhash_tree : public kkbintree<V> {
public:
    kkhash_tree() = default;
    kkhash_tree(const kkhash_tree& other) : kkbintree<V>(other) {}
    kkhash_tree(kkhash_tree&& other) noexcept : kkbintree<V>(std::move(other)) { other.iterating_ = false; }
    kkhash_tree& operator=(const kkhash_tree& other) {
        if (this != &other) {
            this->entries_ = other.entries_;
            iterating_ = false;
        }
        return *this;
    }
    kkhash_tree& operator=(kkhash_tree&& other) noexcept {
        if (this != &other) {
            this->entries_ = std::move(other.entries_);
            iterating_ = other.iterating_ = false;
        }
        return *this;
    }

    void rewind() {
        if (this->entries_.empty()) return;
        cursor_ = this->entries_.begin();
        iterating_ = true;
    }

    bool remove(const kkval& key) override {
        iterating_ = false;
        return kkbintree<V>::remove(key);
    }

    // Frees all entries.
    void clear() {
        iterating_ = false;
        this->entries_.clear();
    }

protected:
    // The next entry of the iteration, or null when it has ended.
    typename kkbintree<V>::entries::value_type* next_entry() {
        if (!iterating_ || cursor_ == this->entries_.end()) {
            iterating_ = false;
            return nullptr;
        }
        return &*cursor_++;
    }

    std::pair<V*, bool> insert_entry(const kkval& key) {
        std::pair<V*, bool> r = kkbintree<V>::insert_entry(key);
        if (r.second) iterating_ = false;
        return r;
    }

private:
    typename kkbintree<V>::entries::iterator cursor_;
    bool iterating_ = false;
};

}  // namespace brevano
