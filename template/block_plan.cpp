/*
 * Compiles a recorded run of template items into a flat plan and runs that plan against variables.
 * compile walks the items with a stack of open blocks. Text, unknown directives and echoes of
 * empty variables become text nodes over one shared text_ buffer. Each closed for or if is stored
 * as a block of nodes_ and becomes a loop or condition node of its parent, with an if's parts
 * between else directives kept as block numbers in segments_. run recurses from root_; after a
 * failed compile root_ is -1 and run emits nothing.
 */
#include "template/block_plan.h"

#include <string_view>

#include "template/template_types.h"

namespace brevano {

namespace {

// The element a directive reads in pass loop_index of a loop over count
// elements, as variable_source::current() answers it.
int32_t current(int32_t count, int32_t loop_index) {
    // Outside the range the first element is read: with count 3, index 2 reads element 2, while
    // index 5 or -1 reads element 0.
    return loop_index > 0 && loop_index < count ? loop_index : 0;
}

variable_source::variable look_up(const template_item& item, const variable_source* variables) {
    if (!item.has_var || !variables) return variable_source::missing;
    return variables->find(item.var);
}

}  // namespace

// A for or if whose closing directive has not come yet (or, at the bottom,
// the block itself).
struct block_plan::open_block {
    int32_t code = 0;
    variable_source::variable var = variable_source::missing;
    int32_t count = 0;
    std::vector<node> nodes;          // of the body, or of the if's current segment
    std::vector<int32_t> segments;  // the if's segments before an else
};

bool block_plan::compile(const std::vector<template_item>& items, const std::vector<item_range>& record,
                         const variable_source* variables) {
    text_.set_length(0);
    nodes_.clear();
    blocks_.clear();
    segments_.clear();
    root_ = -1;
    // The bottom entry collects the record's top-level nodes and becomes root_.
    std::vector<open_block> open(1);
    for (const item_range& range : record) {
        for (int32_t i = range.begin; i < range.end; ++i) {
            const template_item& item = items[static_cast<size_t>(i)];
            std::vector<node>& nodes = open.back().nodes;
            if (item.kind != template_item::directive) {
                add_text(nodes, item.bytes.view());
                continue;
            }
            switch (item.code) {
            case echo_code: {
                const auto v = look_up(item, variables);
                // An unknown variable counts as 0 elements.
                const int32_t count = v != variable_source::missing ? variables->count(v) : 0;
                if (count > 0) {
                    nodes.push_back({node::echo, v, count, 0, 0});
                } else {
                    add_text(nodes, item.bytes.view());  // shows the directive itself
                }
                break;
            }
            case for_code:
            case if_code: {
                const auto v = look_up(item, variables);
                // An unknown variable, or more than plan_depth nested for and if blocks, fails the
                // whole compile.
                if (v == variable_source::missing || open.size() > plan_depth) return false;
                const int32_t count = variables->count(v);
                if (item.code == if_code && count == 0) return false;  // an error message
                open_block block;
                block.code = item.code;
                block.var = v;
                block.count = count;
                open.push_back(std::move(block));
                break;
            }
            case else_code:
                if (open.back().code == if_code) {
                    // The if's segment so far is stored and its node list emptied, so later items
                    // fill the next segment; each else adds one segment.
                    open.back().segments.push_back(store_block(nodes));
                } else {
                    add_text(nodes, item.bytes.view());  // belongs to no if: it is text
                }
                break;
            case endfor_code:
            case endif_code: {
                open_block& block = open.back();
                // A closing directive must match the innermost open block: an endif after an open
                // for fails.
                if (block.code != (item.code == endfor_code ? for_code : if_code)) return false;
                node n{item.code == endfor_code ? node::loop : node::condition, block.var, block.count, 0, 0};
                if (n.kind == node::loop) {
                    // A loop names its body's block in first and leaves last at 0.
                    n.first = store_block(block.nodes);
                } else {
                    block.segments.push_back(store_block(block.nodes));
                    n.first = static_cast<int32_t>(segments_.size());
                    // The if's segments go to segments_ in order, and first..last is their range:
                    // "if A else B endif" appends A and B, so last - first is 2.
                    segments_.insert(segments_.end(), block.segments.begin(), block.segments.end());
                    n.last = static_cast<int32_t>(segments_.size());
                }
                open.pop_back();
                open.back().nodes.push_back(n);
                break;
            }
            default:
                add_text(nodes, item.bytes.view());
                break;
            }
        }
    }
    // An unclosed for or if fails.
    if (open.size() != 1) return false;
    root_ = store_block(open.back().nodes);
    return true;
}

// Appends text to the nodes of a block, as one node with the text before
// it when that is the last text planned.
void block_plan::add_text(std::vector<node>& to, std::string_view bytes) {
    if (bytes.empty()) return;
    const int32_t at = text_.length();
    text_.append(bytes.data(), static_cast<int>(bytes.size()));
    // Only text appended directly after this node's own text can extend it: "ab" then "cd" in one
    // block give one node over 4 bytes.
    if (!to.empty() && to.back().kind == node::text && to.back().last == at) {
        to.back().last = text_.length();
    } else {
        to.push_back({node::text, variable_source::missing, 0, at, text_.length()});
    }
}

// Moves the nodes of a finished block (or segment) into the plan, emptying
// block_nodes; answers the block's number.
int32_t block_plan::store_block(std::vector<node>& block_nodes) {
    // A block's nodes are contiguous because a nested block is stored when it closes, while its
    // parent's nodes wait in their own vector.
    const auto begin = static_cast<int32_t>(nodes_.size());
    nodes_.insert(nodes_.end(), block_nodes.begin(), block_nodes.end());
    block_nodes.clear();
    blocks_.push_back({begin, static_cast<int32_t>(nodes_.size())});
    return static_cast<int32_t>(blocks_.size()) - 1;
}

void block_plan::run(int32_t loop_index, const variable_source& variables, template_output& out) const {
    if (root_ >= 0) run_block(root_, loop_index, variables, out);
}

void block_plan::run_block(int32_t block, int32_t loop_index, const variable_source& variables,
                           template_output& out) const {
    const block_range range = blocks_[static_cast<size_t>(block)];
    for (int32_t k = range.begin; k < range.end; ++k) {
        const node& n = nodes_[static_cast<size_t>(k)];
        switch (n.kind) {
        case node::text: out.emit_bytes(text_.data() + n.first, n.last - n.first); break;
        case node::echo: out.emit_element(variables, n.var, current(n.count, loop_index)); break;
        case node::condition: {
            // A non-zero value runs the even segments and zero runs the odd ones: in "if A else B
            // else C", true runs A and C, false runs B.
            const bool kept_first = variables.number(n.var, current(n.count, loop_index)) != 0;
            for (int32_t s = n.first; s < n.last; ++s) {
                if (((s - n.first) % 2 == 0) == kept_first)
                    run_block(segments_[static_cast<size_t>(s)], loop_index, variables, out);
            }
            break;
        }
        case node::loop:
            // Each pass replaces the loop index for the body, so directives inside read element
            // pass, and a loop nested in another reads its own inner pass.
            for (int32_t pass = 0; pass < n.count; ++pass) run_block(n.first, pass, variables, out);
            break;
        }
    }
}

}  // namespace brevano
