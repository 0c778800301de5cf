/*
 * Checks the time helpers. FILETIME tick counts and Unix seconds convert both ways, and now() is
 * compared with the C clock. format_time breaks a Unix time down as UTC whatever the process zone
 * is, while format_time_in_zone's %z and %Z follow the date being shown. Several tests set TZ to
 * central_europe so that any dependence on the zone would show. The locale test calls
 * os::format_utc_time directly with the C locale to pin day and month names and the room limit.
 */
#include "files/time_utils.h"

#include "core/kkval.h"
#include "platform/os_calls.h"
#include "tests/files/time_zone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace brevano {
namespace {

using testing_files::central_europe;
using testing_files::time_zone;

TEST(FileTime, ConvertsBothWays) {
    // 116444736000000000 is the tick count that these helpers map to Unix time 0.
    EXPECT_EQ(filetime_to_unix(116444736000000000LL), 0);
    EXPECT_EQ(unix_to_filetime(0), 116444736000000000LL);
    EXPECT_EQ(filetime_to_unix(unix_to_filetime(1700000000)), 1700000000);
    // A round trip through one day before the epoch shows that negative Unix times convert too.
    EXPECT_EQ(filetime_to_unix(unix_to_filetime(-86400)), -86400);
    // truncates toward zero
    EXPECT_EQ(filetime_to_unix(116444736000000000LL - 5000000), 0);
    // 19999999 ticks past the epoch is just under two seconds, which truncates to 1.
    EXPECT_EQ(filetime_to_unix(116444736000000000LL + 19999999), 1);
}

TEST(Now, IsTheCurrentTime) {
    std::int64_t before = std::time(nullptr);
    std::int32_t t = now();
    EXPECT_GE(t, before);
    // Two seconds of slack allow for the clock moving on between the two reads.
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
        // Each case starts from non-empty text, so the "" case only passes if format_time replaces
        // what out held rather than appending to it.
        kkval out("stale");
        format_time(out, kkval(c.format), c.t);
        EXPECT_STREQ(out.text(), c.expected) << c.format;
    }
    // A 500-character format with no conversions must come back whole, so the output is not cut
    // short at some small length.
    kkval long_text;
    std::string many(500, 'x');
    format_time(long_text, kkval(many.c_str()), 0);
    EXPECT_EQ(long_text.length(), 500);
}

// %z and %Z tell the zone of the date shown, not that of the UTC break-down
// underneath: summer and winter dates of one zone differ.
TEST(FormatTime, ZoneConversionsFollowTheDateShown) {
    time_zone tz(central_europe);
    const std::int64_t summer = 1626350400, winter = 1610712000;  // 2021-07-15, 2021-01-15 12:00 UTC
    struct {
        std::int64_t t;
        bool local;
        const char* expected_offset;
        const char* expected_time;
    } cases[] = {
        {summer, true, "+0200", "14:00"},
        {winter, true, "+0100", "13:00"},
        {summer, false, "+0000", "12:00"},
    };
    for (const auto& c : cases) {
        kkval out;
        // %%z must come out as the literal text %z, not as a zone offset.
        format_time_in_zone(out, kkval("%H:%M %z|%Z|%%z"), c.t, c.local);
        // For local cases the expected %Z is whatever name the platform gives the zone at that
        // instant, so the test needs no fixed CET or CEST. UTC cases expect the literal name.
        const std::string name = c.local ? os::local_zone_name(c.t) : "UTC";
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(std::string(out.text()),
                  std::string(c.expected_time) + " " + c.expected_offset + "|" + name + "|%z");
    }
    // without them the text is format_time's of the time shown
    kkval plain, shifted;
    format_time_in_zone(plain, kkval("%Y-%m-%d %H:%M"), summer, true);
    // utc_to_local moves the summer instant two hours ahead, and format_time breaks the shifted
    // value down as UTC. That must equal the zoned formatting, for example 14:00 for 12:00 UTC.
    format_time(shifted, kkval("%Y-%m-%d %H:%M"), utc_to_local(summer));
    EXPECT_STREQ(plain.text(), shifted.text());
}

TEST(FormatTime, NamesComeFromTheLocale) {
    EXPECT_EQ(os::format_utc_time("%A %d %B %Y", 0, 128, "C"), "Thursday 01 January 1970");
    // With room for only 3 characters "Thursday" cannot fit, and the result is empty rather than
    // cut.
    EXPECT_EQ(os::format_utc_time("%A", 0, 3, "C"), "");  // does not fit
    kkval out;
    // %c depends on the current locale, so only non-empty output is checked.
    format_time(out, kkval("%c"), 0);
    EXPECT_GT(out.length(), 0);
}

}  // namespace
}  // namespace brevano
