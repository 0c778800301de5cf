#include "ui/picker_time.h"

#include <cmath>
#include <cstdint>

#include "files/time_utils.h"

namespace brevano {

namespace {
constexpr double unix_epoch_days = 25569;  // 1 January 1970 in picker days
constexpr double seconds_per_day = 86400;
}  // namespace

std::int64_t picker_to_utc(double date_value, double time_value) {
    double d = std::floor(date_value);
    double local = std::trunc((d - unix_epoch_days) * seconds_per_day) +
                   // rounded, not cut: a day fraction seldom holds a whole second exactly,
                   // and cutting would lose one on every round trip through the pickers
                   std::round((time_value - std::floor(time_value)) * seconds_per_day);
    // beyond the years 1 to 9999 the nearest end is taken
    constexpr double first = -62135596800.0, last = 253402300799.0;
    if (local > last) local = last;
    if (local < first) local = first;
    return local_to_utc(static_cast<std::int64_t>(local));
}

double utc_to_picker(std::int64_t t) { return utc_to_local(t) / seconds_per_day + unix_epoch_days; }

}  // namespace brevano
