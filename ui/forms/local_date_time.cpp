/*
 * Converts UTC seconds to a local calendar date and time and back. local_date_time_of shifts by
 * utc_to_local, splits the result into whole days and seconds of day, and turns the days into a
 * date with set_date_of. utc_of composes the local seconds with days_of and hands them to
 * local_to_utc.
 */
#include "ui/forms/local_date_time.h"

#include "files/time_utils.h"

namespace brevano::forms {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// Days since 1 January 1970 of a civil date, and back (eras of 400 years,
// counted from 1 March so that the leap day ends the year).
std::int64_t days_of(std::int64_t y, std::int64_t m, std::int64_t d) {
    // January and February count as the end of the previous year, so 2000-02-29 is handled as day
    // 365 of year 1999.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    // 1 March gives (153*0+2)/5 = 0 and 1 January gives (153*10+2)/5 = 306, so each month's start
    // falls out of one formula.
    const std::int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1970-01-01, era 4 (584388 days) plus day_of_era 135080 is exactly 719468, so the
    // subtraction makes that date day 0.
    return era * 146097 + day_of_era - 719468;
}

void set_date_of(std::int64_t days, local_date_time& out) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t day_of_era = z - era * 146097;
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    out.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = year_of_era + era * 400 + (out.month <= 2 ? 1 : 0);
}

}  // namespace

local_date_time local_date_time_of(std::int64_t utc) {
    const std::int64_t local = utc_to_local(utc);
    std::int64_t days = local / seconds_per_day;
    std::int64_t second_of_day = local % seconds_per_day;
    // The % operator truncates toward zero, so local = -1 gives days 0 and second -1. This shifts
    // it to day -1 at 86399, which is 23:59:59 on 31 December 1969.
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        --days;
    }
    local_date_time out;
    set_date_of(days, out);
    out.hour = static_cast<int>(second_of_day / 3600);
    out.minute = static_cast<int>(second_of_day / 60 % 60);
    out.second = static_cast<int>(second_of_day % 60);
    return out;
}

std::int64_t utc_of(const local_date_time& local) {
    return local_to_utc(days_of(local.year, local.month, local.day) * seconds_per_day + local.hour * 3600 +
                        local.minute * 60 + local.second);
}

}  // namespace brevano::forms
