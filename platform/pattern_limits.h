#pragma once

namespace brevano {

// The POSIX regular-expression compilers copy a repeated part once per
// repetition ("x+" holds x twice, "x{3,9}" nine times), so a short pattern
// with stacked repetitions ("a++++++++++++++++++++++++++++", "(x{1,255}){1,255}")
// asks for millions of copies and runs for minutes or exhausts memory; and
// repeating a part that can match nothing ("x?+++++", "(x?){1,255}") makes
// the closures they compute grow exponentially. Patterns come from settings
// files, so they are checked before they are compiled.

// The largest count of an interval, the smallest limit POSIX allows.
constexpr int max_repeat_count = 255;
// The most copies of atoms a pattern may ask for once repetitions are
// written out; ordinary patterns ask for a few dozen.
constexpr unsigned long max_pattern_atoms = 1ul << 15;

// True when the NUL-terminated extended pattern stays within both limits
// and repeats nothing that can match the empty string.
// Parts the compiler will reject anyway (an unclosed bracket) are counted
// as best they can be; the answer never lets a too-large pattern through.
bool pattern_within_limits(const char* pattern);

}  // namespace brevano
