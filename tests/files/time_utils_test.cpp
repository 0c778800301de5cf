#include "files/time_utils.h"

#include "core/kkval.h"
#include "platform/os_calls.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace brevano {
namespace {

struct zone_reload {
    ~zone_reload() { tzset(); }
};

// Sets the process's time zone for one test and restores it after.
class time_zone {
public:
    explicit time_zone(const char* tz) : tz_("TZ", tz) { tzset(); }

private:
    zone_reload reload_;  // destroyed last, once TZ is back
    test::scoped_environment tz_;
};

// Central European rules written out, so that no zone database is needed:
// summer time from the last Sunday of March 01:00 UTC to the last Sunday of
// October 01:00 UTC.
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(FileTime, ConvertsBothWays) {
    EXPECT_EQ(filetime_to_unix(116444736000000000LL), 0);
    EXPECT_EQ(unix_to_filetime(0), 116444736000000000LL);
    EXPECT_EQ(filetime_to_unix(unix_to_filetime(1700000000)), 1700000000);
    EXPECT_EQ(filetime_to_unix(unix_to_filetime(-86400)), -86400);
    // truncates toward zero
    EXPECT_EQ(filetime_to_unix(116444736000000000LL - 5000000), 0);
    EXPECT_EQ(filetime_to_unix(116444736000000000LL + 19999999), 1);
}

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

TEST(Now, IsTheCurrentTime) {
    std::int64_t before = std::time(nullptr);
    std::int32_t t = now();
    EXPECT_GE(t, before);
    EXPECT_LE(t, before + 2);
}

TEST(FormatTime, BreaksDownAsUtc) {
    time_zone tz(central_europe);  // no effect: the caller converts first
    struct {
        const char* format;
        std::int64_t t;
        const char* expected;
    } cases[] = {
        {"%Y-%m-%d", 0, "1970-01-01"},
        // before 1970, the last second of 32-bit times and beyond it
        {"%Y-%m-%d %H:%M:%S", -1, "1969-12-31 23:59:59"},
        {"%Y-%m-%d %H:%M:%S", 2147483647, "2038-01-19 03:14:07"},
        {"%Y-%m-%d %H:%M:%S", 2147483648LL, "2038-01-19 03:14:08"},
        {"%Y-%m-%d", 2208988800LL, "2040-01-01"},
        {"%Y-%m-%d %H:%M:%S", 253402300799LL, "9999-12-31 23:59:59"},
        {"%d.%m.%Y %H:%M:%S", 1626350400, "15.07.2021 12:00:00"},
        {"plain text", 0, "plain text"},
        {"", 0, ""},
        {"%%", 0, "%"},
    };
    for (const auto& c : cases) {
        kkval out("stale");
        format_time(out, kkval(c.format), c.t);
        EXPECT_STREQ(out.text(), c.expected) << c.format;
    }
    kkval long_text;
    std::string many(500, 'x');
    format_time(long_text, kkval(many.c_str()), 0);
    EXPECT_EQ(long_text.length(), 500);
}

TEST(FormatTime, NamesComeFromTheLocale) {
    EXPECT_EQ(os::format_utc_time("%A %d %B %Y", 0, 128, "C"), "Thursday 01 January 1970");
    EXPECT_EQ(os::format_utc_time("%A", 0, 3, "C"), "");  // does not fit
    kkval out;
    format_time(out, kkval("%c"), 0);
    EXPECT_GT(out.length(), 0);
}

}  // namespace
}  // namespace brevano
