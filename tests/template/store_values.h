#pragma once

#include <initializer_list>

#include "core/kkarr.h"
#include "core/kkhash_array.h"

namespace brevano {

// Sets the variable name of store to a list of these texts.
inline void set_var(kkhash_array& store, const char* name, std::initializer_list<const char*> values) {
    kkarr* array = new kkarr;
    for (const char* v : values) array->push_back(kkval(v));
    store.set_array(kkval(name), array);
}

}  // namespace brevano
