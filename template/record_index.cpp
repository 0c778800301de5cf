/*
 * Precomputes, for a vector of template items, prefix depths of if and for nesting, prefix line
 * and byte counts, and two minimum trees over the depths at which closing directives stand.
 * next_closing uses the trees to find the first else, endif or endfor in a range whose depth
 * before it is at most a limit, keeping the last answer per start index. advance uses the prefix
 * counts to move a line and column over a run of items without reading them.
 */
#include "template/record_index.h"

#include <algorithm>
#include <climits>

#include "template/template_types.h"

namespace brevano {

record_index::record_index(const std::vector<template_item>& items) {
    const size_t n = items.size();
    if_depth_.resize(n + 1);
    for_depth_.resize(n + 1);
    lines_.resize(n + 1);
    bytes_.resize(n + 1);
    line_start_.resize(n + 1);
    // Items that close nothing keep INT32_MAX, so no limit below it selects them.
    std::vector<int32_t> if_closing(n, INT32_MAX), for_closing(n, INT32_MAX);
    for (size_t i = 0; i < n; ++i) {
        const template_item& item = items[i];
        int32_t if_step = 0, for_step = 0;
        if (item.kind == template_item::directive) {
            switch (item.code) {
            case if_code: if_step = 1; break;
            // Endif lowers the depth and, like else, records the depth before it: for items if,
            // text, else, endif the if depths are 0,1,1,1,0 and if_closing is MAX, MAX, 1, 1.
            case endif_code: if_step = -1; [[fallthrough]];
            case else_code: if_closing[i] = if_depth_[i]; break;
            case for_code: for_step = 1; break;
            case endfor_code: for_step = -1; for_closing[i] = for_depth_[i]; break;
            default: break;
            }
        }
        if_depth_[i + 1] = if_depth_[i] + if_step;
        for_depth_[i + 1] = for_depth_[i] + for_step;
        const int32_t length = item.bytes.length();
        lines_[i + 1] = lines_[i] + item.lines;
        bytes_[i + 1] = bytes_[i] + length;
        // Byte offset where the last line begun so far starts; tail counts the item's bytes after
        // its last line feed.
        line_start_[i + 1] = item.lines > 0 ? bytes_[i + 1] - item.tail : line_start_[i];
    }
    if_closings_.build(if_closing);
    for_closings_.build(for_closing);
    // One cached answer per start index, filled on demand.
    last_closing_.resize(n);
}

int32_t record_index::next_closing(int32_t from, int32_t to, int32_t if_limit,
                                   int32_t for_limit) const {
    // Start indexes outside the items bypass the cache.
    if (from < 0 || from >= static_cast<int32_t>(last_closing_.size())) {
        return std::min(if_closings_.first_at_most(from, to, if_limit),
                        for_closings_.first_at_most(from, to, for_limit));
    }
    closing_answer& last = last_closing_[from];
    // Only the latest to and limits are kept per start; other arguments recompute and overwrite
    // the answer.
    if (last.to != to || last.if_limit != if_limit || last.for_limit != for_limit) {
        last.to = to;
        last.if_limit = if_limit;
        last.for_limit = for_limit;
        last.found = std::min(if_closings_.first_at_most(from, to, if_limit),
                              for_closings_.first_at_most(from, to, for_limit));
    }
    return last.found;
}

void record_index::advance(int32_t from, int32_t to, int32_t& line, int32_t& column) const {
    const int32_t feeds = lines_[to] - lines_[from];
    if (feeds > 0) {
        line += feeds;
        column = static_cast<int32_t>(bytes_[to] - line_start_[to]);
    } else {
        column += static_cast<int32_t>(bytes_[to] - bytes_[from]);
    }
}

void record_index::minimum_tree::build(const std::vector<int32_t>& values) {
    leaves_ = 1;
    while (leaves_ < static_cast<int32_t>(values.size())) leaves_ *= 2;
    min_.assign(2 * static_cast<size_t>(leaves_), INT32_MAX);
    std::copy(values.begin(), values.end(), min_.begin() + leaves_);
    // Node k has children 2k and 2k+1, the root being 1, so each node holds the minimum of its
    // span.
    for (int32_t node = leaves_ - 1; node > 0; --node) {
        min_[node] = std::min(min_[2 * node], min_[2 * node + 1]);
    }
}

int32_t record_index::minimum_tree::first_at_most(int32_t from, int32_t to, int32_t limit) const {
    // An empty range answers to, the same as no match.
    if (from >= to) return to;
    return first_at_most(1, 0, leaves_, from, to, limit);
}

// The first leaf in [from, to) under node (covering [lo, hi)) whose value is
// at most limit, or to.
int32_t record_index::minimum_tree::first_at_most(int32_t node, int32_t lo, int32_t hi,
                                                  int32_t from, int32_t to,
                                                  int32_t limit) const {
    // Spans outside the range or whose minimum exceeds limit are skipped; searching the left half
    // first makes the leftmost match win.
    if (hi <= from || to <= lo || min_[node] > limit) return to;
    if (hi - lo == 1) return lo;
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t left = first_at_most(2 * node, lo, mid, from, to, limit);
    if (left < to) return left;
    return first_at_most(2 * node + 1, mid, hi, from, to, limit);
}

}  // namespace brevano
