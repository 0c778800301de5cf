#pragma once

#include <string_view>

#include "listing/listing_choices.h"

namespace brevano {

class kkval;

// The settings file's size_units value that picks the unit for each size.
constexpr int automatic_size_unit = static_cast<int>(size_unit::automatic);

// A byte size in the largest unit it reaches (B, KB, MB, GB, TB, at 1,024
// each) as ls -h prints it: bytes whole, below ten units one decimal, else
// whole units, always rounded up. The number goes to number, the unit to
// unit; decimal_point separates the decimal.
void auto_size(unsigned long long size, std::string_view decimal_point, kkval& number, kkval& unit);

}  // namespace brevano
