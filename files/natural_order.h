#pragma once

#include <string_view>

namespace brevano {

// Compares names as people count: a run of digits against a run of digits
// by its value ("file2" before "file10", "v1.9" before "v1.10"), any other
// byte bytewise as unsigned. Names equal so far (runs of the same value with
// a different number of leading zeros) fall back to bytewise, so the order
// is total. Negative when a comes first.
int natural_compare(std::string_view a, std::string_view b);

}  // namespace brevano
