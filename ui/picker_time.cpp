/*
 * Joins the date picker's day and the time picker's time of day into one UTC moment, working in
 * local seconds through the time utilities' conversions.
 */
#include "ui/picker_time.h"

#include <algorithm>
#include <cstdint>

#include "files/time_utils.h"

namespace brevano {

namespace {
constexpr std::int64_t seconds_per_day = 86400;

// The local midnight that starts the day of local (seconds since 1970).
std::int64_t day_start(std::int64_t local) {
    std::int64_t days = local / seconds_per_day;
    // Floors rather than truncates toward zero: local -1 gives days 0 with remainder -1, so days
    // becomes -1 and the start is -86400.
    if (local % seconds_per_day < 0) --days;
    return days * seconds_per_day;
}
}  // namespace

std::int64_t picker_to_utc(std::int64_t date_moment, std::int64_t time_moment) {
    const std::int64_t time = utc_to_local(time_moment);
    std::int64_t local = day_start(utc_to_local(date_moment)) + (time - day_start(time));
    constexpr std::int64_t first = -62135596800, last = 253402300799;
    local = std::clamp(local, first, last);
    return local_to_utc(local);
}

}  // namespace brevano
