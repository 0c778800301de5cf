#pragma once

// Numbers written the user's way: decimal separator, digit groups and the
// place of the minus sign come from the user's locale. The C library's own
// numeric locale is never changed, so numbers in files still read and write
// with ".".

#include <cstdint>
#include <string>

namespace brevano {

class kkval;

struct number_format {
    unsigned decimals = 0;      // digits after the decimal separator
    unsigned leading_zero = 0;  // 1: "0.5", 0: ".5"
    // Group sizes from the decimal separator leftwards, one decimal digit
    // each; the last one repeats unless it is 0: 3 gives 1,234,567, 32 gives
    // 12,34,567, 0 groups nothing.
    unsigned grouping = 0;
    std::string decimal_separator;
    std::string thousands_separator;
    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
    unsigned negative_order = 0;
};

// rec = the user's separators, leading zero and negative order, with no
// decimals and groups of three (the form for file sizes).
void number_format_setup(number_format& rec);
// As number_format_setup from a named locale; false (rec untouched) when the
// system does not know it.
bool number_format_setup(number_format& rec, const char* locale_name);
// Empties the separators.
void number_format_free(number_format& rec);

// out = the number v (its text: digits with an optional "-" and ".") in the
// user's default number format; the length of the text plus one, or 0 with
// out emptied when v is not a number.
int format_number(kkval& out, const kkval& v);
// As format_number, in the format rec.
int format_number_with(kkval& out, const kkval& v, const number_format& rec);
// As format_number_with for the decimal text of the count n (unsigned, so
// never negative), in fewer steps: sizes of a big listing are formatted by
// the hundred thousand.
int format_count_with(kkval& out, std::uint64_t n, const number_format& rec);

}  // namespace brevano
