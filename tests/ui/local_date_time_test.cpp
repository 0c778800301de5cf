// The pickers' local date and time of a moment, which every toolkit shows.

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"
#include "ui/forms/local_date_time.h"

namespace brevano::test {

TEST(LocalDateTime, MomentsAndTheirLocalCalendarDates) {
    // Central European time (Windows takes it from the test run, which starts
    // this program in Europe/Berlin)
    scoped_environment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const struct {
        std::int64_t utc;
        forms::local_date_time local;
    } cases[] = {
        {0, {1970, 1, 1, 1, 0, 0}},
        {1768048215, {2026, 1, 10, 13, 30, 15}},  // winter: one hour ahead
        {1783773015, {2026, 7, 11, 14, 30, 15}},  // summer: two
        {1709249400, {2024, 3, 1, 0, 30, 0}},     // 23:30 on a leap day in UTC is March already
        {-2209161600, {1899, 12, 30, 1, 0, 0}},   // before 1970
        {253402297199, {9999, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        const forms::local_date_time got = forms::local_date_time_of(c.utc);
        EXPECT_EQ(got.year, c.local.year) << c.utc;
        EXPECT_EQ(got.month, c.local.month) << c.utc;
        EXPECT_EQ(got.day, c.local.day) << c.utc;
        EXPECT_EQ(got.hour * 3600 + got.minute * 60 + got.second,
                  c.local.hour * 3600 + c.local.minute * 60 + c.local.second)
            << c.utc;
        EXPECT_EQ(forms::utc_of(c.local), c.utc) << c.utc;
    }
}

}  // namespace brevano::test
