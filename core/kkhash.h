#pragma once

#include "core/kkbintree.h"
#include "core/kkval.h"

namespace brevano {

// Maps text keys to one kkval each, iterated in key order. Despite the name
// there is no hashing: the keys are kept sorted.
class kkhash : public kkhash_tree<kkval> {
public:
    // Stores a copy of value under the textual form of key. Replacing the
    // value of an existing key keeps an iteration going; a new key ends it.
    void set(const kkval& key, const kkval& value);
    // A copy of the value under key; false and the integer 0 when absent.
    bool get(const kkval& key, kkval& out) const;
    // The stored value, changeable in place, or null.
    kkval* find(const kkval& key) { return find_entry(key); }
    const kkval* find(const kkval& key) const { return find_entry(key); }
    // The next key (a string) and a copy of its value; false, with both set
    // to the integer 0, when the iteration has ended.
    bool next(kkval& key_out, kkval& value_out);
};

}  // namespace brevano
