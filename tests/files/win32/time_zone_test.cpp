#include "files/time_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

// A Windows process has the zone of its machine; the Windows tests run in
// Central European time (the test run sets it for Wine).

namespace brevano {
namespace {

bool central_european_zone() {
    TIME_ZONE_INFORMATION zone;
    return GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID && zone.Bias == -60 &&
           zone.DaylightBias == -60 && zone.DaylightDate.wMonth == 3 && zone.StandardDate.wMonth == 10;
}

TEST(LocalTime, AppliesTheRulesInForceAtEachInstant) {
    ASSERT_TRUE(central_european_zone()) << "run with the zone of Central Europe (TZ=Europe/Berlin)";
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utc_to_local(c.utc), c.local) << c.utc;
        if (c.unique) {
            EXPECT_EQ(local_to_utc(c.local), c.utc) << c.local;
        }
    }
}

}  // namespace
}  // namespace brevano
