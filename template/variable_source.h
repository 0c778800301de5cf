#pragma once

#include <cstdint>
#include <vector>

#include "core/kkarr.h"
#include "core/kkhash_array.h"
#include "core/kkval.h"

namespace brevano {

// What the template interpreter reads its variables through. Every variable
// is a list of elements; a single value is a list of one. A source may keep
// its elements as values or make each one only when a directive asks for
// it, so the interpreter asks for exactly the element it inserts or tests.
class variable_source {
public:
    // A variable as find() names it; missing when there is none.
    using variable = std::int32_t;
    static constexpr variable missing = -1;

    virtual ~variable_source() = default;

    // The variable of this name; names are case-sensitive.
    virtual variable find(const kkval& name) const = 0;
    // How many elements a found variable has.
    virtual std::int32_t count(variable v) const = 0;
    // Appends the text of element i (0 <= i < count) to out: the
    // interpreter has it written straight into its output.
    virtual void append_text(variable v, std::int32_t i, kkchar& out) const = 0;
    // Element i as text: out becomes that string.
    void text(variable v, std::int32_t i, kkval& out) const {
        kkchar& bytes = out.bytes();
        bytes.set_length(0);
        append_text(v, i, bytes);
    }
    // Element i as an integer, read as kkval::as_int reads the element's
    // value: a text without a leading number gives 0.
    virtual std::int64_t number(variable v, std::int32_t i) const = 0;

    // The element a directive reads in pass loop_index of a loop (0 at the
    // top level): that element when the variable has it, else the first.
    // Meaningful for a variable with at least one element.
    std::int32_t current(variable v, std::int32_t loop_index) const {
        return loop_index > 0 && loop_index < count(v) ? loop_index : 0;
    }
};

// A store of kkarr lists by name served as a variable source: the variables
// of every caller that fills its values up front.
class store_variables : public variable_source {
public:
    explicit store_variables(const kkhash_array& store) : store_(store) {}

    variable find(const kkval& name) const override;
    std::int32_t count(variable v) const override { return found_[v]->count(); }
    void append_text(variable v, std::int32_t i, kkchar& out) const override;
    std::int64_t number(variable v, std::int32_t i) const override { return found_[v]->at(i).as_int(); }

private:
    const kkhash_array& store_;
    // the lists found so far; a variable is its place here
    mutable std::vector<kkarr*> found_;
};

}  // namespace brevano
