#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "template/block_plan.h"
#include "template/template_types.h"
#include "template/variable_source.h"

namespace brevano {

// Runs the directives of one level of a template: the whole template for
// the interpreter the caller runs, or one recorded block for each pass of
// an evaluation. Only the outermost block at its level is handled directly;
// every item inside it is recorded (or dropped) and later run by a fresh
// runner, which handles the next level the same way.
//
// A recorded block is kept as the items the tokenizer made of it, once, in
// the top-level runner's store of items; a nested level records only index
// ranges into that store. Running a block again therefore needs no new
// tokenizing (the bytes of a block always split into the same items) and
// no copies, and evaluations run from an explicit list, never by recursion.
// A nested level passes over the stretches of its record that lie inside
// its own nested blocks in one step each, so deep nesting costs little more
// than its items.
class directive_runner {
public:
    // The top-level runner owns the store of recorded items; nested runners
    // share it.
    directive_runner(const variable_source* variables, template_output* out);
    directive_runner(const directive_runner& parent, int32_t loop_index);
    // As a new nested runner, keeping the room this one has grown.
    void restart(const directive_runner& parent, int32_t loop_index);

    // Runs one item; the top-level runner passes items that are not stored
    // yet (index -1), nested runners items of the store. Answers true when
    // the item closed a block that must now be evaluated with
    // evaluate_pending_block() before the next item.
    bool run(template_item& item, int32_t index);
    // Position of the last byte read, for error messages. The top-level
    // runner is told it; a nested one counts it over its record.
    void set_position(int32_t line, int32_t column) {
        line_ = line;
        column_ = column;
    }
    // Evaluates the block that run() announced, with everything nested in
    // it, then carries on as after the closing directive.
    void evaluate_pending_block();

    int32_t mode() const { return mode_; }

private:
    struct block_run;

    void run_directive(template_item& item, int32_t index);
    void route(template_item& item, int32_t index);
    void record(int32_t begin, int32_t end);
    // A closing directive that ends no block at this level goes on with the
    // block around it.
    void pass_on_closing(template_item& item, int32_t index, int32_t& depth);
    void report_error();
    variable_source::variable look_up(template_item& item) const;
    bool block_pending(int32_t passes, bool loop);
    void end_block();

    const variable_source* variables_;
    int32_t loop_index_;
    template_output* out_;
    std::shared_ptr<std::vector<template_item>> items_;
    bool top_level_;
    int32_t line_ = 1;
    int32_t column_ = 0;
    variable_source::variable loop_variable_ = variable_source::missing;
    int32_t if_depth_ = 0;
    int32_t for_depth_ = 0;
    int32_t mode_ = output_mode;
    std::vector<item_range> recorded_;
    int32_t pending_passes_ = 0;
    bool pending_loop_ = false;
};

}  // namespace brevano
