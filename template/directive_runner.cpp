#include "template/directive_runner.h"

#include "template/record_index.h"

namespace brevano {

// The evaluation of one recorded block: its passes run one after another,
// each in a fresh runner fed from the owner's record.
struct directive_runner::block_run {
    directive_runner* owner;  // waits until the block is done
    std::unique_ptr<directive_runner> child;
    int32_t passes;
    bool loop;
    int32_t pass = 0;
    bool started = false;  // a pass is under way
    size_t range = 0;      // the next item: its range in the owner's record
    int32_t at = 0;        // and its index
};

directive_runner::directive_runner(const variable_source* variables, template_output* out)
    : variables_(variables),
      loop_index_(0),
      out_(out),
      items_(std::make_shared<std::vector<template_item>>()),
      top_level_(true) {}

directive_runner::directive_runner(const directive_runner& parent, int32_t loop_index)
    : variables_(parent.variables_),
      loop_index_(loop_index),
      out_(parent.out_),
      items_(parent.items_),
      top_level_(false) {}

void directive_runner::restart(const directive_runner& parent, int32_t loop_index) {
    variables_ = parent.variables_;
    loop_index_ = loop_index;
    out_ = parent.out_;
    if (items_ != parent.items_) items_ = parent.items_;
    top_level_ = false;
    line_ = 1;
    column_ = 0;
    loop_variable_ = variable_source::missing;
    if_depth_ = 0;
    for_depth_ = 0;
    mode_ = output_mode;
    recorded_.clear();
    pending_passes_ = 0;
    pending_loop_ = false;
}

bool directive_runner::run(template_item& item, int32_t index) {
    if (item.kind != template_item::directive) {
        route(item, index);
        return false;
    }
    run_directive(item, index);
    return pending_passes_ > 0;
}

void directive_runner::run_directive(template_item& item, int32_t index) {
    const bool top = if_depth_ == 0 && for_depth_ == 0;
    switch (item.code) {
    case echo_code:
        if (mode_ != output_mode) {
            route(item, index);
        } else if (const auto v = look_up(item);
                   v != variable_source::missing && variables_->count(v) > 0) {
            out_->emit_element(*variables_, v, variables_->current(v, loop_index_));
        } else {
            out_->emit_copy(item.bytes);  // an unknown variable shows the directive itself
        }
        break;
    case for_code:
        if (!top) {
            route(item, index);
        } else if (const auto v = look_up(item); v != variable_source::missing) {
            loop_variable_ = v;
            mode_ = capture_mode;
        } else {
            report_error();
            mode_ = output_mode;
        }
        ++for_depth_;
        break;
    case endfor_code:
        if (if_depth_ == 0 && for_depth_ == 1) {
            for_depth_ = 0;
            // with for and if crossed, a loop may close that no for opened:
            // it has nothing to repeat
            const int32_t passes =
                loop_variable_ != variable_source::missing ? variables_->count(loop_variable_) : 0;
            if (mode_ == capture_mode && block_pending(passes, true)) return;
            end_block();
        } else {
            pass_on_closing(item, index, for_depth_);
        }
        break;
    case if_code:
        if (!top) {
            route(item, index);
        } else if (const auto v = look_up(item);
                   v != variable_source::missing && variables_->count(v) > 0) {
            mode_ = variables_->number(v, variables_->current(v, loop_index_)) != 0 ? capture_mode
                                                                                      : discard_mode;
        } else {
            report_error();
            mode_ = output_mode;
        }
        ++if_depth_;
        break;
    case else_code:
        if (if_depth_ == 1 && for_depth_ == 0) {
            if (mode_ == capture_mode) {
                mode_ = discard_mode;
            } else if (mode_ == discard_mode) {
                mode_ = capture_mode;
            }
        } else {
            route(item, index);
        }
        break;
    case endif_code:
        if (if_depth_ == 1 && for_depth_ == 0) {
            if_depth_ = 0;
            if (block_pending(1, false)) return;
            end_block();
        } else {
            pass_on_closing(item, index, if_depth_);
        }
        break;
    }
}

void directive_runner::route(template_item& item, int32_t index) {
    if (mode_ == output_mode) {
        if (index < 0) {
            out_->emit(item.bytes);
        } else {
            out_->emit_copy(item.bytes);
        }
    } else if (mode_ == capture_mode) {
        if (index < 0) {
            item.count_lines();
            items_->push_back(std::move(item));
            index = static_cast<int32_t>(items_->size()) - 1;
        }
        record(index, index + 1);
    }
}

void directive_runner::record(int32_t begin, int32_t end) {
    if (!recorded_.empty() && recorded_.back().end == begin) {
        recorded_.back().end = end;
    } else {
        recorded_.push_back({begin, end});
    }
}

void directive_runner::pass_on_closing(template_item& item, int32_t index, int32_t& depth) {
    route(item, index);
    if (--depth < 0) {
        report_error();  // it closes nothing at all
        depth = 0;
    }
}

variable_source::variable directive_runner::look_up(template_item& item) const {
    if (!item.has_var || !variables_) return variable_source::missing;
    // a recorded item runs once per pass: find its variable once
    if (!item.var_known) {
        item.found = variables_->find(item.var);
        item.var_known = true;
    }
    return item.found;
}

void directive_runner::report_error() {
    kkval message = "<b>Error occurred while processing KKI directive.</b> Line # ";
    message.concat(kkval(line_));
    message.concat(" Col # ");
    message.concat(kkval(column_));
    out_->emit(message);
}

bool directive_runner::block_pending(int32_t passes, bool loop) {
    // an empty record, or a loop without passes, gives no output
    if (passes <= 0 || recorded_.empty()) return false;
    pending_passes_ = passes;
    pending_loop_ = loop;
    return true;
}

void directive_runner::end_block() {
    recorded_.clear();
    if (top_level_) items_->clear();
    mode_ = output_mode;
    pending_passes_ = 0;
}

void directive_runner::evaluate_pending_block() {
    block_plan plan;
    if (variables_ && plan.compile(*items_, recorded_, variables_)) {
        for (int32_t pass = 0; pass < pending_passes_; ++pass)
            plan.run(pending_loop_ ? pass : loop_index_, *variables_, *out_);
        end_block();
        return;
    }
    std::vector<std::unique_ptr<block_run>> runs;
    // Finished evaluations with their runners, reused for the next ones: a
    // loop over a big listing evaluates the blocks inside it once per pass.
    std::vector<std::unique_ptr<block_run>> spare;
    auto begin_run = [&runs, &spare](directive_runner* owner) {
        std::unique_ptr<block_run> run;
        if (spare.empty()) {
            run = std::make_unique<block_run>();
        } else {
            run = std::move(spare.back());
            spare.pop_back();
        }
        run->owner = owner;
        run->passes = owner->pending_passes_;
        run->loop = owner->pending_loop_;
        run->pass = 0;
        run->started = false;
        run->range = 0;
        run->at = 0;
        runs.push_back(std::move(run));
    };
    begin_run(this);
    std::vector<template_item>& items = *items_;
    const record_index facts(items);
    while (!runs.empty()) {
        block_run& run = *runs.back();
        const std::vector<item_range>& record = run.owner->recorded_;
        if (!run.started) {
            if (run.pass == run.passes) {
                run.owner->end_block();
                spare.push_back(std::move(runs.back()));
                runs.pop_back();
                continue;
            }
            const int32_t loop_index = run.loop ? run.pass : run.owner->loop_index_;
            if (run.child) {
                run.child->restart(*run.owner, loop_index);
            } else {
                run.child = std::make_unique<directive_runner>(*run.owner, loop_index);
            }
            run.range = 0;
            run.at = record.front().begin;
            run.started = true;
        }
        if (run.range == record.size()) {
            ++run.pass;
            run.started = false;
            continue;
        }
        directive_runner& child = *run.child;
        const int32_t index = run.at;
        const int32_t range_end = record[run.range].end;
        const bool last_range = run.range + 1 == record.size();
        int32_t next = index + 1;
        if (child.mode_ != output_mode && (child.if_depth_ != 0 || child.for_depth_ != 0)) {
            // Inside a nested block nothing happens but recording or
            // dropping until a closing directive that may end a block at
            // this level (or be stray): pass over everything before it.
            // The record's last item stays out: text there goes to output.
            const int32_t quiet_end = facts.next_closing(
                index, last_range ? range_end - 1 : range_end,
                facts.if_depth(index) + 1 - child.if_depth_,
                facts.for_depth(index) + 1 - child.for_depth_);
            if (quiet_end > index) next = quiet_end;
        }
        run.at = next;
        if (next == range_end && ++run.range < record.size()) run.at = record[run.range].begin;
        facts.advance(index, next, child.line_, child.column_);
        if (next > index + 1) {
            child.if_depth_ += facts.if_depth(next) - facts.if_depth(index);
            child.for_depth_ += facts.for_depth(next) - facts.for_depth(index);
            if (child.mode_ == capture_mode) child.record(index, next);
            continue;
        }
        template_item& item = items[index];
        if (run.range == record.size() && item.kind == template_item::text) {
            // text after the block's last token reaches the output whatever
            // the mode, as text at the end of any template does
            out_->emit_copy(item.bytes);
        } else if (child.run(item, index)) {
            begin_run(&child);
        }
    }
}

}  // namespace brevano
