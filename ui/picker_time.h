#pragma once

#include <cstdint>

namespace brevano {

// The date and time pickers each hold a moment in UTC seconds since 1970
// and show its local date or its local time of day.

// The moment of the local date of date_moment at the local time of day of
// time_moment, in UTC; beyond the years 1 to 9999 the nearest end is taken.
std::int64_t picker_to_utc(std::int64_t date_moment, std::int64_t time_moment);

}  // namespace brevano
