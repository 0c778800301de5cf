/*
 * Time, zone and locale services on Windows. Unix times pass through FILETIME and SYSTEMTIME for
 * zone conversions. format_utc_time breaks a time down as UTC, and expand walks the format,
 * handing each directive to directive. directive takes names from a Windows locale through
 * time_names, takes the classic forms from strftime, and builds the newer ones itself.
 * read_number_locale fills a number_locale from locale queries, turning Windows grouping text into
 * the C library's form.
 */
#include "platform/os_calls.h"
#include "platform/win32/file_time.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/win32/wide_text.h"

namespace brevano {
namespace os {

namespace {

// The zone's rules at the instant itself decide the offset, so that a date
// in summer is shown in summer time even when it is converted in winter.
bool to_system_time(std::int64_t t, SYSTEMTIME& out) {
    FILETIME ft = unix_to_filetime(t);
    return FileTimeToSystemTime(&ft, &out) != 0;
}

std::int64_t from_system_time(const SYSTEMTIME& st, std::int64_t fallback) {
    FILETIME ft;
    // Callers pass their own input as fallback, so a time the system cannot convert comes back
    // unchanged.
    return SystemTimeToFileTime(&st, &ft) ? filetime_to_unix(ft) : fallback;
}

// A POSIX locale name such as "de_DE.UTF-8" in the form Windows knows ("de-DE").
std::wstring windows_locale_name(const char* name) {
    std::string base(name);
    // Everything from the first '.' or '@' is dropped, so "sr_RS@latin" becomes "sr-RS". Each byte
    // is widened as it is, so only ASCII names map correctly.
    base = base.substr(0, base.find_first_of(".@"));
    std::wstring wide;
    for (char c : base) wide += static_cast<wchar_t>(c == '_' ? '-' : c);
    return wide;
}

bool is_c_locale(const char* name) {
    return std::string(name) == "C" || std::string(name) == "POSIX";
}

// msvcrt's strftime lacks the C99 and POSIX additions: they are made here
// from the broken-down time, and only the classic directives go to it.
struct time_fields {
    struct tm tm {};
    std::int64_t t = 0;
};

int iso_weeks_in(int year) {
    // p(y) is the weekday of 31 December of year y, with 0 for Sunday. A year has 53 ISO weeks
    // when it ends on a Thursday or the year before ends on a Wednesday. For 2020: 2020 + 505 - 20
    // + 5 = 2510, and 2510 % 7 = 4, so 53.
    auto p = [](int y) { return (y + y / 4 - y / 100 + y / 400) % 7; };
    return p(year) == 4 || p(year - 1) == 3 ? 53 : 52;
}

void iso_week(const struct tm& tm, int& year, int& week) {
    int weekday = (tm.tm_wday + 6) % 7 + 1;  // Monday 1 ... Sunday 7
    year = tm.tm_year + 1900;
    // 1 January 2021, a Friday, has tm_yday 0 and weekday 5. That gives (1 - 5 + 10) / 7 = 0, so
    // the day belongs to week 53 of 2020.
    week = (tm.tm_yday + 1 - weekday + 10) / 7;
    if (week < 1) {
        --year;
        week = iso_weeks_in(year);
    } else if (week > iso_weeks_in(year)) {
        ++year;
        week = 1;
    }
}

std::string number(const char* format, long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Day and month names come from a Windows locale (the invariant one stands
// for "C"); the remaining classic directives from the C library.
class time_names {
public:
    explicit time_names(LCID lcid) : lcid_(lcid) {}

    std::string name(LCTYPE type) const {
        wchar_t buffer[80];
        return GetLocaleInfoW(lcid_, type, buffer, 80) ? win32::to_utf8(buffer) : "";
    }
    std::string weekday(const struct tm& tm, bool full) const {
        int monday_first = (tm.tm_wday + 6) % 7;  // the locale lists Monday first
        return name((full ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1) + monday_first);
    }
    std::string month(const struct tm& tm, bool full) const {
        return name((full ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1) + tm.tm_mon);
    }
    static std::string classic(char directive, const struct tm& tm) {
        const char format[3] = {'%', directive, '\0'};
        char buffer[256];
        // strftime returns 0 when the text does not fit in 256 bytes, which gives an empty string
        // here.
        return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &tm));
    }

private:
    LCID lcid_;
};

std::string expand(const std::string& format, const time_fields& f, const time_names& loc);

std::string directive(char c, const time_fields& f, const time_names& loc) {
    const struct tm& tm = f.tm;
    int iso_year, week;
    switch (c) {
    case 'a': return loc.weekday(tm, false);
    case 'A': return loc.weekday(tm, true);
    case 'b': case 'h': return loc.month(tm, false);
    case 'B': return loc.month(tm, true);
    case 'c': case 'd': case 'H': case 'I': case 'j': case 'm': case 'M': case 'p': case 'S':
    case 'U': case 'w': case 'W': case 'x': case 'X': case 'y': case 'Y':
        return time_names::classic(c, tm);
    case 'e': return number("%2lld", tm.tm_mday);
    case 'C': return number("%02lld", (tm.tm_year + 1900) / 100);
    case 'u': return number("%lld", (tm.tm_wday + 6) % 7 + 1);
    case 's': return number("%lld", f.t);
    case 'k': return number("%2lld", tm.tm_hour);
    case 'l': return number("%2lld", (tm.tm_hour + 11) % 12 + 1);
    case 'G': iso_week(tm, iso_year, week); return number("%lld", iso_year);
    case 'g': iso_week(tm, iso_year, week); return number("%02lld", iso_year % 100);
    case 'V': iso_week(tm, iso_year, week); return number("%02lld", week);
    case 'F': return expand("%Y-%m-%d", f, loc);
    case 'T': return expand("%H:%M:%S", f, loc);
    case 'D': return expand("%m/%d/%y", f, loc);
    case 'R': return expand("%H:%M", f, loc);
    case 'r': return expand("%I:%M:%S %p", f, loc);
    case 'n': return "\n";
    case 't': return "\t";
    case 'z': return "+0000";  // the time is broken down as UTC
    case 'Z': return "GMT";
    case '%': return "%";
    default: return std::string("%") + c;  // unknown: kept as written
    }
}

std::string expand(const std::string& format, const time_fields& f, const time_names& loc) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' at the end of the format has no directive and is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        char c = format[++i];
        // The E and O modifiers choose alternative forms that this system has not.
        if ((c == 'E' || c == 'O') && i + 1 < format.size()) c = format[++i];
        out += directive(c, f, loc);
    }
    return out;
}

// The group sizes of a Windows grouping text ("3;2;0") in the C library's
// form; a final 0 means that the last size repeats.
std::string c_grouping(const char* text) {
    std::string sizes;
    bool repeats = false;
    for (const char* p = text; *p; ++p) {
        // Each digit is a size of its own and anything else is passed over. The first 0 ends the
        // reading.
        if (*p < '0' || *p > '9') continue;
        if (*p == '0') {
            repeats = true;
            break;
        }
        sizes += static_cast<char>(*p - '0');
    }
    // Without a final 0, the C form ends in CHAR_MAX, meaning no grouping past the listed sizes:
    // "3" becomes 3 then CHAR_MAX.
    if (!sizes.empty() && !repeats) sizes += static_cast<char>(CHAR_MAX);
    return sizes;
}

bool locale_text(LCID lcid, LCTYPE type, std::string& out) {
    wchar_t buffer[64];
    if (GetLocaleInfoW(lcid, type, buffer, 64) == 0) return false;
    out = win32::to_utf8(buffer);
    return true;
}

}  // namespace

std::int64_t now() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return filetime_to_unix(ft);
}

std::int64_t utc_to_local(std::int64_t t) {
    SYSTEMTIME utc, local;
    // A null zone means the system's current zone. On any failure the time comes back unchanged.
    if (!to_system_time(t, utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return t;
    return from_system_time(local, t);
}

std::string local_zone_name(std::int64_t t) {
    SYSTEMTIME utc;
    TIME_ZONE_INFORMATION zone;
    if (!to_system_time(t, utc) || !GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone)) return std::string();
    // summer time when the date's offset is the summer one
    const std::int64_t offset = utc_to_local(t) - t;
    // Bias and DaylightBias are minutes west of UTC. A zone with Bias -60 and DaylightBias -60 is
    // in summer time when the offset is 7200 seconds, and a zone without daylight rules always
    // takes the standard name.
    const bool summer = zone.DaylightDate.wMonth != 0 && offset == -60LL * (zone.Bias + zone.DaylightBias) &&
                        zone.DaylightBias != 0;
    const WCHAR* name = summer ? zone.DaylightName : zone.StandardName;
    return win32::to_utf8(name);
}

std::int64_t local_to_utc(std::int64_t local) {
    SYSTEMTIME wall, utc;
    if (!to_system_time(local, wall) || !TzSpecificLocalTimeToSystemTime(nullptr, &wall, &utc))
        return local;
    return from_system_time(utc, local);
}

std::string format_utc_time(const std::string& format, std::int64_t t, std::size_t capacity,
                            const char* locale_name) {
    SYSTEMTIME st;
    if (capacity == 0 || !to_system_time(t, st)) return std::string();
    time_fields f;
    f.t = t;
    f.tm.tm_year = st.wYear - 1900;
    f.tm.tm_mon = st.wMonth - 1;
    f.tm.tm_mday = st.wDay;
    f.tm.tm_hour = st.wHour;
    f.tm.tm_min = st.wMinute;
    f.tm.tm_sec = st.wSecond;
    f.tm.tm_wday = st.wDayOfWeek;
    // Days before each month in a common year; leap years add one from March on. 1 March 2024
    // gives 59 + 1 - 1 + 1 = day 60.
    static const int days_before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int year = st.wYear;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    f.tm.tm_yday = days_before[st.wMonth - 1] + st.wDay - 1 + (leap && st.wMonth > 2 ? 1 : 0);
    LCID lcid = LOCALE_USER_DEFAULT;
    // A null name uses the user's default locale, and "C" or "POSIX" uses the invariant one. Any
    // other name must be known to Windows, or the result is empty.
    if (locale_name && is_c_locale(locale_name)) {
        lcid = LOCALE_INVARIANT;
    } else if (locale_name) {
        lcid = LocaleNameToLCID(windows_locale_name(locale_name).c_str(), 0);
        if (lcid == 0) return std::string();
    }
    std::string text = expand(format, f, time_names(lcid));
    // Text of capacity characters or more gives an empty string, never a shortened one.
    return text.size() < capacity ? text : std::string();
}

bool read_number_locale(number_locale& out, const char* locale_name) {
    // Defaults stay for the C locale and for any field whose query fails.
    out = number_locale();
    if (locale_name && is_c_locale(locale_name)) return true;
    LCID lcid = LOCALE_USER_DEFAULT;
    if (locale_name) {
        lcid = LocaleNameToLCID(windows_locale_name(locale_name).c_str(), 0);
        if (lcid == 0) return false;
    }
    std::string text;
    if (locale_text(lcid, LOCALE_SDECIMAL, text)) out.decimal_separator = text;
    if (locale_text(lcid, LOCALE_STHOUSAND, text)) out.thousands_separator = text;
    if (locale_text(lcid, LOCALE_SGROUPING, text)) out.grouping = c_grouping(text.c_str());
    if (locale_text(lcid, LOCALE_IDIGITS, text)) out.decimals = std::atoi(text.c_str());
    if (locale_text(lcid, LOCALE_ILZERO, text)) out.leading_zero = std::atoi(text.c_str()) != 0;
    if (locale_text(lcid, LOCALE_INEGNUMBER, text)) out.negative_order = std::atoi(text.c_str());
    return true;
}

}  // namespace os
}  // namespace brevano
