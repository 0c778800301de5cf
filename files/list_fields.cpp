/*
 * Parses the text fields of file-list entries: dates in RFC 3339 or as epoch seconds, decimal
 * sizes and URL-escaped text, and quotes text for error messages. Each parser writes its result
 * only once the whole text has passed. The exception is decode_url_escapes, which rewrites the
 * string as it reads it and may leave it partly decoded when it fails.
 */
#include "files/list_fields.h"

#include "core/hex_digit.h"
#include "files/listed_entry.h"

namespace brevano {

namespace {

// Reads exactly n digits at text[at].
bool digits(std::string_view text, std::size_t at, std::size_t n, int& value) {
    if (at + n > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // Years are counted from March so that the leap day ends the year, and era is a 400-year cycle
    // of 146097 days. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool parse_rfc3339(std::string_view t, std::int64_t& seconds) {
    int year, month, day, hour, minute, second;
    if (!digits(t, 0, 4, year) || t.size() < 20 || t[4] != '-' || !digits(t, 5, 2, month) || t[7] != '-' ||
        !digits(t, 8, 2, day) || (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || !digits(t, 11, 2, hour) ||
        t[13] != ':' || !digits(t, 14, 2, minute) || t[16] != ':' || !digits(t, 17, 2, second))
        return false;
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gains a day in leap years; a second of 60 is let through for a leap second and
    // simply runs into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > month_days[month - 1] + (month == 2 && leap(year)) ||
        hour > 23 || minute > 59 || second > 60)
        return false;
    std::size_t at = 19;
    if (at < t.size() && t[at] == '.') {
        const std::size_t first = ++at;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
        if (at == first) return false;
    }
    int offset = 0;
    if (at < t.size() && (t[at] == 'Z' || t[at] == 'z')) {
        ++at;
    } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
        int oh, om;
        if (!digits(t, at + 1, 2, oh) || at + 3 >= t.size() || t[at + 3] != ':' || !digits(t, at + 4, 2, om) ||
            oh > 23 || om > 59)
            return false;
        // The offset is subtracted to reach UTC: "+02:00" gives 7200, so 07:08:09+02:00 becomes
        // 05:08:09 UTC.
        offset = (oh * 60 + om) * 60 * (t[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return false;
    }
    if (at != t.size()) return false;
    seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

bool parse_epoch_seconds(std::string_view t, std::int64_t& seconds) {
    std::size_t at = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) ++at;
    const std::size_t first = at;
    std::int64_t whole = 0;
    for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at) {
        // The loop stops before whole*10+9 could pass INT64_MAX, so some values close to the limit
        // are refused.
        if (whole > (INT64_MAX - 9) / 10) return false;
        whole = whole * 10 + (t[at] - '0');
    }
    if (at == first) return false;
    bool fraction = false;
    if (at < t.size() && t[at] == '.') {
        const std::size_t digits_from = ++at;
        for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at)
            if (t[at] != '0') fraction = true;
        if (at == digits_from) return false;
    }
    if (at != t.size()) return false;
    // Dropping the fraction of a negative number would round up, so one more second is taken off:
    // "-3.25" gives -4, while "-3.00" gives -3.
    seconds = negative ? -whole - (fraction ? 1 : 0) : whole;
    return true;
}

std::string parse_listed_size(std::string_view t, std::uint64_t& size) {
    if (t.empty()) return "the size is empty";
    if (t[0] == '-') return "the size is negative";
    std::uint64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return "the size is no whole number of bytes";
        if (value > (largest_listed_size - static_cast<std::uint64_t>(c - '0')) / 10) return "the size is too large";
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    size = value;
    return {};
}

bool decode_url_escapes(std::string& text) {
    // out never runs ahead of i, so decoded bytes overwrite only text already read, and a "%2B"
    // becomes "+" without being read again as a space.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // Both digits must lie before the end: "%4" at the end fails, while "%41" becomes "A".
            if (i + 2 >= text.size()) return false;
            const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        text[out++] = c;
    }
    text.resize(out);
    return true;
}

std::string quoted_for_message(std::string_view text) {
    constexpr std::size_t longest = 80;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // Only the first 80 bytes are kept, with "..." marking that more followed; a tab comes out as
    // \x09.
    if (text.size() > longest) out += "...";
    return out + "\"";
}

}  // namespace brevano
