#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/kkchar.h"
#include "template/template_types.h"
#include "template/variable_source.h"

namespace brevano {

// A recorded block made ready to run many times: its items once more as a
// tree of text, insertions, conditions and loops, with each variable found
// and counted once, so that a loop over a big listing costs a few steps per
// element and no tokens at all.
//
// Only a block whose directives nest plainly is planned: every for and if
// closed inside it and no closing directive without its opening one, every
// for and if naming a variable that exists, every if's variable with at
// least one element, and no deeper nesting than plan_depth. Such a block
// gives no error message whatever its variables hold, and running the plan
// writes exactly what the interpreter's runners would write for it. Any
// other block is left to them.
class block_plan {
public:
    static constexpr int plan_depth = 64;

    // Plans the items of record (ranges into items, in order) over
    // variables; false when the block is not one that can be planned.
    bool compile(const std::vector<template_item>& items, const std::vector<item_range>& record,
                 const variable_source* variables);
    // One evaluation of the block with the given loop index.
    void run(int32_t loop_index, const variable_source& variables, template_output& out) const;

private:
    struct node {
        enum kind_code : uint8_t { text, echo, condition, loop };
        kind_code kind;
        variable_source::variable var;
        int32_t count;  // elements of var
        // text: bytes [first, last) of text_; condition: its segments
        // [first, last) in segments_ (kept alternately, the first when the
        // element is true); loop: its body, the block first
        int32_t first, last;
    };
    struct block_range {
        int32_t begin, end;  // in nodes_
    };
    struct open_block;

    void add_text(std::vector<node>& to, std::string_view bytes);
    int32_t store_block(std::vector<node>& block_nodes);
    void run_block(int32_t block, int32_t loop_index, const variable_source& variables,
                   template_output& out) const;

    kkchar text_;
    std::vector<node> nodes_;
    std::vector<block_range> blocks_;
    std::vector<int32_t> segments_;
    int32_t root_ = -1;
};

}  // namespace brevano
