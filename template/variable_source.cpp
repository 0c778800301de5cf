/*
 * Serves a kkhash_array's lists as variables: find numbers each distinct list by its place in
 * found_, so a name found again gets the same number, and elements are read from that list.
 */
#include "template/variable_source.h"

namespace brevano {

variable_source::variable store_variables::find(const kkval& name) const {
    kkarr* list = store_.find_array(name);
    if (!list) return missing;
    // the interpreter remembers what it found, so this stays short
    for (std::size_t v = 0; v < found_.size(); ++v)
        if (found_[v] == list) return static_cast<variable>(v);
    found_.push_back(list);
    return static_cast<variable>(found_.size() - 1);
}

void store_variables::append_text(variable v, std::int32_t i, kkchar& out) const {
    const std::string_view element = found_[v]->at(i).view();
    out.append(element.data(), static_cast<int>(element.size()));
}

}  // namespace brevano
