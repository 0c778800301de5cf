/*
 * Deep-copying assignment and array-level access for kkhash_array. Every lookup goes through
 * kkhash_tree's insert_entry, find_entry and next_entry, whose slots are unique_ptrs. array_for
 * creates missing arrays, so add and set_value always have an array to write to.
 */
#include "core/kkhash_array.h"

namespace brevano {

// The base is default-constructed first, so the assignment below starts from an empty tree.
kkhash_array::kkhash_array(const kkhash_array& other) : kkhash_tree() {
    *this = other;
}

kkhash_array& kkhash_array::operator=(const kkhash_array& other) {
    if (this == &other) return *this;
    clear();
    for (const auto& e : other) {
        // Null arrays stay null; every other array is copied, so the two maps share no arrays.
        set_array(e.first, e.second ? new kkarr(*e.second) : nullptr);
    }
    return *this;
}

void kkhash_array::set_array(const kkval& key, kkarr* array) {
    std::unique_ptr<kkarr>& slot = *insert_entry(key).first;
    // storing the array the key already holds must not destroy it
    if (slot.get() != array) slot.reset(array);
}

kkarr* kkhash_array::find_array(const kkval& key) const {
    const std::unique_ptr<kkarr>* slot = find_entry(key);
    return slot ? slot->get() : nullptr;
}

kkarr& kkhash_array::array_for(const kkval& key) {
    std::unique_ptr<kkarr>& slot = *insert_entry(key).first;
    if (!slot) slot.reset(new kkarr);
    return *slot;
}

void kkhash_array::add(const kkval& key, kkval& value) {
    array_for(key).push_back(value);
}

void kkhash_array::set_value(const kkval& key, const kkval& value) {
    kkarr& array = array_for(key);
    array.clear();
    array.push_back_copy(value);
}

bool kkhash_array::first_value(const kkval& key, kkval& out) const {
    kkarr* array = find_array(key);
    if (array) {
        // Rewinding moves the array's own read position even through this const method, so any
        // iteration of that array in progress starts over.
        array->rewind();
        if (array->next(out)) return true;
    }
    out = "";
    return false;
}

bool kkhash_array::next(kkval& key_out, kkarr*& array_out) {
    key_out = 0;
    auto* e = next_entry();
    if (!e) return false;
    key_out = e->first;
    array_out = e->second.get();
    return true;
}

}  // namespace brevano
