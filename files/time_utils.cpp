/*
 * Converts between Unix seconds and filetime ticks, passes the clock and zone questions to the os
 * layer, and formats times with strftime-style formats, turning %z and %Z into literal text before
 * the format is used.
 */
#include "files/time_utils.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace brevano {

namespace {
// Filetime counts ten million ticks a second from an earlier origin, and filetime_of_1970 is the
// offset between the two origins.
constexpr std::int64_t filetime_of_1970 = 116444736000000000LL;
constexpr std::int64_t filetime_per_second = 10000000LL;
}  // namespace

std::int64_t now() { return os::now(); }

std::int64_t filetime_to_unix(std::int64_t filetime) {
    // Division truncates toward zero, so filetime_of_1970 - 1 gives 0, not -1.
    return (filetime - filetime_of_1970) / filetime_per_second;
}

std::int64_t unix_to_filetime(std::int64_t t) {
    return t * filetime_per_second + filetime_of_1970;
}

std::int64_t utc_to_local(std::int64_t t) {
    return os::utc_to_local(t);
}

std::int64_t local_to_utc(std::int64_t local) {
    return os::local_to_utc(local);
}

void format_time(kkval& out, const kkval& format, std::int64_t t) {
    std::string f = text_of(format);
    // room for what each conversion may expand to
    std::size_t capacity = f.size() + 15 * std::count(f.begin(), f.end(), '%') + 128;
    set_text(out, os::format_utc_time(f, t, capacity));
}

void format_time_in_zone(kkval& out, const kkval& format, std::int64_t t, bool local) {
    const std::int64_t shown = local ? utc_to_local(t) : t;
    const std::string f = text_of(format);
    if (f.find("%z") == std::string::npos && f.find("%Z") == std::string::npos) {
        format_time(out, format, shown);
        return;
    }
    // the two conversions become literal text before strftime sees the format
    const std::int64_t offset = shown - t, minutes = (offset < 0 ? -offset : offset) / 60;
    char numeric[16];
    std::snprintf(numeric, sizeof numeric, "%c%02d%02d", offset < 0 ? '-' : '+', static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    std::string name = local ? os::local_zone_name(t) : "UTC", name_literal;
    // Percent signs in the zone name are doubled so that they come out as written.
    for (char c : name) name_literal += c == '%' ? "%%" : std::string(1, c);
    std::string rewritten;
    for (std::size_t at = 0; at < f.size(); ++at) {
        // A lone trailing percent sign is copied unchanged.
        if (f[at] != '%' || at + 1 == f.size()) {
            rewritten += f[at];
            continue;
        }
        const char conversion = f[++at];
        if (conversion == 'z') {
            rewritten += numeric;
        } else if (conversion == 'Z') {
            rewritten += name_literal;
        } else {
            // Other pairs, "%%" among them, are kept whole, so "%%z" stays a literal "%z".
            rewritten += '%';
            rewritten += conversion;
        }
    }
    // The time passed is the shifted one, because the zone text is already in the format.
    format_time(out, kkval(rewritten.c_str()), shown);
}

}  // namespace brevano
