#include "files/time_utils.h"

#include "core/kkval.h"
#include "tests/files/time_zone.h"

#include <gtest/gtest.h>

// The time zone of a POSIX process follows TZ, and changes with it.

namespace brevano {
namespace {

using testing_files::central_europe;
using testing_files::time_zone;
using testing_files::zone_reload;

TEST(LocalTime, AppliesTheRulesInForceAtEachInstant) {
    time_zone tz(central_europe);
    struct {
        std::int32_t utc;
        std::int32_t local;
        bool unique = true;  // false where the local hour occurs twice
    } cases[] = {
        {1610712000, 1610712000 + 3600},  // 2021-01-15 12:00 UTC, winter
        {1626350400, 1626350400 + 7200},  // 2021-07-15 12:00 UTC, summer
        {1616893199, 1616893199 + 3600},  // 2021-03-28 00:59:59 UTC, last winter second
        {1616893200, 1616893200 + 7200},  // 2021-03-28 01:00:00 UTC, summer begins
        {1635641999, 1635641999 + 7200},  // 2021-10-31 00:59:59 UTC, last summer second
        {1635642000, 1635642000 + 3600, false},  // 2021-10-31 01:00:00 UTC, winter again
        {1635645600, 1635645600 + 3600},  // an hour later
        {0, 3600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utc_to_local(c.utc), c.local) << c.utc;
        if (c.unique) {
            EXPECT_EQ(local_to_utc(c.local), c.utc) << c.local;
        }
    }
}

TEST(LocalTime, UtcZoneChangesNothing) {
    time_zone tz("UTC0");
    EXPECT_EQ(utc_to_local(1626350400), 1626350400);
    EXPECT_EQ(local_to_utc(1626350400), 1626350400);
}

TEST(LocalTime, FollowsTimeZoneChangesWithoutAReload) {
    zone_reload reload;
    {
        test::scoped_environment tz("TZ", "UTC0");
        EXPECT_EQ(utc_to_local(1626350400), 1626350400);
    }
    test::scoped_environment tz("TZ", central_europe);
    EXPECT_EQ(utc_to_local(1626350400), 1626350400 + 7200);
    EXPECT_EQ(local_to_utc(1610712000 + 3600), 1610712000);
}

// The zone's own abbreviations, summer and winter (New York's rules written
// out, so that no zone database is needed).
TEST(LocalTime, ZoneConversionsNameTheZoneOfEachDate) {
    time_zone tz("EST5EDT,M3.2.0,M11.1.0");
    kkval out;
    format_time_in_zone(out, kkval("%Y-%m-%d %H:%M %z %Z"), 1626350400, true);
    EXPECT_STREQ(out.text(), "2021-07-15 08:00 -0400 EDT");
    format_time_in_zone(out, kkval("%Y-%m-%d %H:%M %z %Z"), 1610712000, true);
    EXPECT_STREQ(out.text(), "2021-01-15 07:00 -0500 EST");
}

}  // namespace
}  // namespace brevano
