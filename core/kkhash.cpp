/*
 * Thin wrappers over kkhash_tree's entry lookup and iteration that copy kkval values in and out,
 * setting the outputs to the integer 0 when nothing is found.
 */
#include "core/kkhash.h"

namespace brevano {

void kkhash::set(const kkval& key, const kkval& value) {
    *insert_entry(key).first = value;
}

bool kkhash::get(const kkval& key, kkval& out) const {
    if (const kkval* v = find(key)) {
        out = *v;
        return true;
    }
    out = 0;
    return false;
}

bool kkhash::next(kkval& key_out, kkval& value_out) {
    key_out = 0;
    value_out = 0;
    auto* e = next_entry();
    if (!e) return false;
    key_out = e->first;
    value_out = e->second;
    return true;
}

}  // namespace brevano
