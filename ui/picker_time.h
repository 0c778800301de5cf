#pragma once

#include <cstdint>

namespace brevano {

// Date and time pickers hold days since 30 December 1899, the fraction being
// the time of day, in local time; settings hold UTC seconds since 1970.

// The seconds of the date of date_value (its time dropped) and the time of
// day of time_value, as UTC.
std::int64_t picker_to_utc(double date_value, double time_value);
// The local date and time of t, for both pickers.
double utc_to_picker(std::int64_t t);

}  // namespace brevano
