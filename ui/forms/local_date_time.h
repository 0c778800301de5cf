#pragma once

// A picker's moment as the user reads it: the local calendar date and time of
// day of UTC seconds, and back. Every toolkit converts through here, so all
// show the same date for the same moment.

#include <cstdint>

namespace brevano::forms {

struct local_date_time {
    std::int64_t year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time of utc, in the proleptic Gregorian calendar.
local_date_time local_date_time_of(std::int64_t utc);
// The moment of a local date and time, in UTC.
std::int64_t utc_of(const local_date_time& local);

}  // namespace brevano::forms
