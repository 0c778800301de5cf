#pragma once

#include <cstdint>
#include <vector>

namespace brevano {

struct template_item;

// Facts about a recorded block that let nested levels pass over stretches
// of it in one step instead of item by item: the if and for depths counted
// from the start of the record (without any floor at 0), the line position
// at every item boundary, and where the next closing directive of a given
// depth lies.
class record_index {
public:
    explicit record_index(const std::vector<template_item>& items);

    // Depths before item i: +1 for each if (for), -1 for each endif (endfor).
    int32_t if_depth(int32_t i) const { return if_depth_[i]; }
    int32_t for_depth(int32_t i) const { return for_depth_[i]; }

    // The first i in [from, to) that is an endif or else with if_depth(i) at
    // most if_limit, or an endfor with for_depth(i) at most for_limit; to
    // when there is none.
    int32_t next_closing(int32_t from, int32_t to, int32_t if_limit, int32_t for_limit) const;

    // Moves a (line, column) position over the bytes of items [from, to).
    void advance(int32_t from, int32_t to, int32_t& line, int32_t& column) const;

private:
    // Smallest value of a range of items, for the search of next_closing.
    class minimum_tree {
    public:
        void build(const std::vector<int32_t>& values);
        int32_t first_at_most(int32_t from, int32_t to, int32_t limit) const;

    private:
        int32_t first_at_most(int32_t node, int32_t lo, int32_t hi, int32_t from, int32_t to,
                              int32_t limit) const;
        int32_t leaves_ = 1;
        std::vector<int32_t> min_;
    };

    std::vector<int32_t> if_depth_;
    std::vector<int32_t> for_depth_;
    std::vector<int32_t> lines_;    // line feeds before item i
    std::vector<int64_t> bytes_;    // bytes before item i
    std::vector<int64_t> line_start_;  // bytes before the line item i begins in
    minimum_tree if_closings_;
    minimum_tree for_closings_;
    // Every pass of a loop asks the same questions from the same items: the
    // last answer from each item.
    struct closing_answer {
        int32_t to = -1, if_limit = 0, for_limit = 0, found = 0;
    };
    mutable std::vector<closing_answer> last_closing_;
};

}  // namespace brevano
