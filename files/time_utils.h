#pragma once

// Times are signed 64-bit seconds since 1970-01-01 00:00:00 UTC: dates
// before 1970 and after 2038 alike.

#include <cstdint>

namespace brevano {

class kkval;

std::int64_t now();
// File times count 100-nanosecond intervals since 1601-01-01 UTC.
std::int64_t filetime_to_unix(std::int64_t filetime);
std::int64_t unix_to_filetime(std::int64_t t);
// Move between UTC and the user's local time with the time zone's rules in
// force at that instant (summer dates get summer time, whatever today is).
std::int64_t utc_to_local(std::int64_t t);
std::int64_t local_to_utc(std::int64_t local);
// out = strftime of format for t broken down as UTC (convert to local time
// first for a local display), day and month names in the user's language;
// empty when the text does not fit its buffer.
void format_time(kkval& out, const kkval& format, std::int64_t t);
// format_time of a date shown in local time or in UTC, t in UTC: %z and %Z
// give the zone of that date ("-0400" and "EDT" for a summer date in New
// York; "+0000" and "UTC" in UTC).
void format_time_in_zone(kkval& out, const kkval& format, std::int64_t t, bool local);

}  // namespace brevano
