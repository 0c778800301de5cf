#pragma once

#include <memory>

#include "core/kkarr.h"
#include "core/kkbintree.h"
#include "core/kkval.h"

namespace brevano {

// Maps text keys to an owned kkarr of values each, iterated in key order: the
// store of every settings file and data table, and of the per-listing
// variable lists.
class kkhash_array : public kkhash_tree<std::unique_ptr<kkarr>> {
public:
    kkhash_array() = default;
    // A copy holds copies of every array.
    kkhash_array(const kkhash_array& other);
    kkhash_array& operator=(const kkhash_array& other);
    kkhash_array(kkhash_array&&) = default;
    kkhash_array& operator=(kkhash_array&&) = default;

    // Stores array (may be null) under key and takes ownership of it; the
    // array the key held before is destroyed. A new key ends an iteration.
    void set_array(const kkval& key, kkarr* array);
    // The array under key, still owned by the map, or null.
    kkarr* find_array(const kkval& key) const;
    // Appends value to the key's array as kkarr::push_back does (a string is
    // taken, leaving value empty); an absent key gets a new array. Repeated
    // adds under one key keep their order.
    void add(const kkval& key, kkval& value);
    void add(const kkval& key, kkval&& value) { add(key, value); }
    // The key's array then holds only a copy of value.
    void set_value(const kkval& key, const kkval& value);
    // A copy of the first value under key (the array is rewound to read it);
    // false and the empty string when the key is absent or has no value.
    bool first_value(const kkval& key, kkval& out) const;
    // The next key (a string) and its array, still owned by the map; false,
    // with key_out the integer 0, when the iteration has ended.
    bool next(kkval& key_out, kkarr*& array_out);

private:
    // the key's array, created when the key or its array is missing
    kkarr& array_for(const kkval& key);
};

}  // namespace brevano
