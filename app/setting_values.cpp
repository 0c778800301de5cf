/*
 * Parses and range-checks the text given for a settings key and turns it into the value the
 * settings store. check_setting looks the key up in key_types and passes the text to the reader
 * for that key's type: choose for word lists, size_value, moment_value (which tries read_date,
 * then read_age) or count_value. Keys not in the table pass through unchanged. Each reader answers
 * an empty string and writes value on success; on failure it answers the reason and leaves value
 * untouched.
 */
#include "app/setting_values.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "files/time_utils.h"

namespace brevano {

// Each pair is a word and the value stored for it. The closing {nullptr, nullptr} pair is where
// choose, choice_list and choice_values stop, so a table without it is read past its end.
const option_choice order_choices[] = {{"none", "0"}, {"name", "1"}, {"extension", "2"}, {"size", "3"},
                                       {"date", "4"}, {"natural", "5"}, {nullptr, nullptr}};
// the options form sorts names naturally ("file2" before "file10");
// bytewise name order stays at --set order_files=name
const option_choice sort_choices[] = {{"none", "0"}, {"name", "5"}, {"extension", "2"},
                                      {"size", "3"}, {"date", "4"}, {nullptr, nullptr}};
const option_choice unit_choices[] = {
    {"bytes", "0"}, {"kilobytes", "1"}, {"megabytes", "2"}, {"auto", "3"}, {nullptr, nullptr}};
// "none" and "auto" store an empty value, so an empty word picks them through the value match in
// choose.
const option_choice checksum_choices[] = {
    {"none", ""}, {"sha256", "sha256"}, {"sha1", "sha1"}, {"md5", "md5"}, {nullptr, nullptr}};
const option_choice list_form_choices[] = {{"auto", ""},
                                           {"rclone-json", "rclone-json"},
                                           {"json-lines", "json-lines"},
                                           {"find", "find"},
                                           {"s3-inventory", "s3-inventory"},
                                           {nullptr, nullptr}};

namespace {

// These tables are used only through key_types below.
const option_choice yes_no[] = {{"no", "0"}, {"yes", "1"}, {nullptr, nullptr}};
const option_choice source_choices[] = {{"folder", "0"}, {"archive", "1"}, {"list", "2"}, {nullptr, nullptr}};

const option_choice zone_choices[] = {{"local", "0"}, {"utc", "1"}, {nullptr, nullptr}};
const option_choice direction_choices[] = {{"ascending", "0"}, {"descending", "1"}, {nullptr, nullptr}};
const option_choice link_choices[] = {{"percent", "0"}, {"html", "1"}, {nullptr, nullptr}};

// text has no key in the table; its case in check_setting breaks out to the pass-through at the
// end.
enum class value_type { text, choice, size, moment, count };

// Maps each settings key to the reader check_setting uses for it. choices is set only for
// value_type::choice.
const struct {
    const char* key;
    value_type type;
    const option_choice* choices;
} key_types[] = {
    {"source", value_type::choice, source_choices},
    {"subfolders", value_type::choice, yes_no},
    {"subfolders_in_one_file", value_type::choice, yes_no},
    {"is_gmt_date", value_type::choice, zone_choices},
    {"order_files", value_type::choice, order_choices},
    {"sort_order", value_type::choice, direction_choices},
    {"show_summary", value_type::choice, yes_no},
    {"show_folders", value_type::choice, yes_no},
    {"size_units", value_type::choice, unit_choices},
    {"url_html_escape", value_type::choice, link_choices},
    {"time_filter", value_type::choice, yes_no},
    {"time_start", value_type::moment, nullptr},
    {"time_end", value_type::moment, nullptr},
    {"size_filter", value_type::choice, yes_no},
    {"size_start", value_type::size, nullptr},
    {"size_end", value_type::size, nullptr},
    {"show_readme", value_type::choice, yes_no},
    {"hide_hidden", value_type::choice, yes_no},
    {"hide_junk", value_type::choice, yes_no},
    {"use_gitignore", value_type::choice, yes_no},
    {"page_rows", value_type::count, nullptr},
    {"list_form", value_type::choice, list_form_choices},
    {"skip_bad_lines", value_type::choice, yes_no},
};

// The moments a settings file and the window's pickers can hold: the years
// 1 to 9999.
constexpr std::int64_t first_moment = -62135596800, last_moment = 253402300799;

// tolower is given an unsigned char because a negative char value would be outside its domain.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at text[at...] into number (at most 18 of them, so that
// nothing overflows); false when there are none.
bool read_digits(const std::string& text, std::size_t& at, std::int64_t& number, std::size_t* count = nullptr) {
    const std::size_t start = at;
    number = 0;
    while (at < text.size() && is_digit(text[at]) && at - start < 18) number = number * 10 + (text[at++] - '0');
    if (count) *count = at - start;
    // Also fails when a digit follows the last one read, so a 19-digit number is refused rather
    // than cut short. at stays past the digits read.
    return at > start && (at == text.size() || !is_digit(text[at]));
}

// A count of at least 1 (of rows: at most a billion).
std::string count_value(const std::string& text, std::string& value) {
    std::size_t at = 0;
    std::int64_t number = 0;
    if (!read_digits(text, at, number) || at != text.size() || number < 1 || number > 1000000000)
        return "a whole number from 1 to 1000000000";
    // Answers the number reformatted, so "007" is stored as "7".
    value = std::to_string(number);
    return "";
}

// Example "1.5M": whole 1, fraction 5, fraction_digits 1, unit "m" with power 2, scale 1048576,
// part floor(0.5 * 1048576) = 524288, value "1572864".
std::string size_value(const std::string& text, std::string& value) {
    static const struct {
        const char* unit;
        int power;  // of 1024
    } units[] = {{"", 0}, {"b", 0}, {"k", 1}, {"kb", 1}, {"kib", 1}, {"m", 2}, {"mb", 2}, {"mib", 2},
                 {"g", 3}, {"gb", 3}, {"gib", 3}, {"t", 4}, {"tb", 4}, {"tib", 4}};
    const char* wanted = "a number of bytes, or one with a unit K, M, G or T (10K, 1.5M, 2G)";
    std::size_t at = 0;
    std::int64_t whole = 0, fraction = 0;
    std::size_t fraction_digits = 0;
    if (!read_digits(text, at, whole)) return wanted;
    // A '.' must be followed by digits that end the number, so "1.M" and "1." are refused.
    if (at < text.size() && text[at] == '.' && !read_digits(text, ++at, fraction, &fraction_digits))
        return wanted;
    // Everything after the number is the unit, lower-cased. "2GiB" gives "gib", while "10 K" keeps
    // its blank and matches nothing.
    const std::string unit = lower(text.substr(at));
    for (const auto& u : units) {
        if (unit != u.unit) continue;
        // Power 0 covers a bare number and "b", so "1.5" and "1.5b" are refused.
        if (u.power == 0 && fraction_digits > 0) return "a number of bytes is whole";
        const std::int64_t scale = std::int64_t{1} << (10 * u.power);
        // Checked before multiplying, so whole * scale cannot overflow.
        if (whole > std::numeric_limits<std::int64_t>::max() / scale) return "too large";
        const long double part = std::floor(static_cast<long double>(fraction) /
                                            std::pow(10.0L, static_cast<long double>(fraction_digits)) *
                                            static_cast<long double>(scale));
        value = std::to_string(whole * scale + static_cast<std::int64_t>(part));
        return "";
    }
    return wanted;
}

// Days from 1 January 1970 to the civil date y-m-d (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Counts years from March, so a leap day falls at the end of the counted year. era is a
    // 400-year cycle of 146097 days.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    // Day within the March-based year. For m = 3 this gives d - 1; for m = 1 it gives (153 * 10 +
    // 2) / 5 = 306, plus d - 1.
    const std::int64_t day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // Subtracting 719468 makes 1970-01-01 answer 0: y becomes 1969, era 4, year_of_era 369,
    // day_of_era 135080, and 4 * 146097 + 135080 = 719468.
    return era * 146097 + day_of_era - 719468;
}

bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYY-MM-DD, then [T or blank]HH:MM[:SS], then Z for UTC; false when text
// is none of these or names no real date and time.
bool read_date(const std::string& text, std::int64_t& t) {
    std::size_t at = 0;
    std::int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::size_t n = 0;
    // Needs exactly the given number of digits, so "2025-1-05" and "20250-01-01" are refused.
    auto field = [&](std::int64_t& out, std::size_t digits) {
        return read_digits(text, at, out, &n) && n == digits;
    };
    auto separator = [&](const char* any) {
        if (at >= text.size() || !std::strchr(any, text[at])) return false;
        ++at;
        return true;
    };
    if (!field(y, 4) || !separator("-") || !field(mo, 2) || !separator("-") || !field(d, 2)) return false;
    // The time is optional; any character after the date other than Z must start it.
    if (at < text.size() && text[at] != 'Z' && text[at] != 'z') {
        if (!separator("Tt ") || !field(h, 2) || !separator(":") || !field(mi, 2)) return false;
        // Seconds are optional and stay 0 when absent.
        if (at < text.size() && text[at] == ':' && (!separator(":") || !field(s, 2))) return false;
    }
    const bool utc = at < text.size() && (text[at] == 'Z' || text[at] == 'z');
    // Anything after the time, or after Z, makes the text no date.
    if (at + (utc ? 1 : 0) != text.size()) return false;
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year has exactly four digits, so it is at most 9999 and only 0000 is refused here.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return false;
    // 2024-02-29 passes because 2024 is a leap year; 2023-02-29 and 2025-04-31 fail.
    if (d > month_days[mo - 1] + (mo == 2 && leap_year(y) ? 1 : 0)) return false;
    const std::int64_t wall = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    // Without Z the wall-clock seconds are taken as local time and converted with local_to_utc.
    t = utc ? wall : local_to_utc(wall);
    return true;
}

// A number and a unit of time: the moment that long before now.
bool read_age(const std::string& text, std::int64_t now, std::int64_t& t) {
    static const struct {
        const char* unit;
        std::int64_t seconds;
    } units[] = {{"s", 1}, {"min", 60}, {"h", 3600}, {"d", 86400}, {"w", 604800}};
    std::size_t at = 0;
    std::int64_t count = 0;
    if (!read_digits(text, at, count)) return false;
    const std::string unit = lower(text.substr(at));
    for (const auto& u : units) {
        if (unit != u.unit) continue;
        // Refuses an age reaching before the first moment, so now - count * seconds neither
        // overflows nor goes below first_moment. Example "7d" is 7 * 86400 = 604800 seconds before
        // now.
        if (count > (now - first_moment) / u.seconds) return false;
        t = now - count * u.seconds;
        return true;
    }
    return false;
}

std::string moment_value(const std::string& text, std::int64_t now, bound_form form, std::string& value) {
    std::int64_t t = 0;
    // A leading '-' is allowed only for raw seconds in the stored form. In the option form,
    // seconds stays false and "2025" fails both as a date and as an age.
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const bool seconds = form == bound_form::stored && read_digits(text, at, t) && at == text.size();
    // seconds being true means at least one digit was read, so text[0] exists.
    if (seconds && text[0] == '-') t = -t;
    if (!seconds && !read_date(text, t) && !read_age(text, now, t))
        return form == bound_form::stored
                   ? "a date (2025-01-01, 2025-01-01T12:00), an age (7d, 12h, 30min) or seconds since 1970"
                   : "a date (2025-01-01, 2025-01-01T12:00) or an age (7d, 12h, 30min)";
    // Raw seconds and dates can fall outside the years 1 to 9999; ages were already kept above
    // first_moment.
    if (t < first_moment || t > last_moment) return "outside the years 1 to 9999";
    value = std::to_string(t);
    return "";
}

// Lists each choice as "value (word)", for example "0 (no), 1 (yes)".
std::string choice_values(const option_choice* choices) {
    std::string list;
    for (const option_choice* c = choices; c->word; ++c)
        list += std::string(list.empty() ? "" : ", ") + c->value + " (" + c->word + ")";
    return list;
}

}  // namespace

// An exact word or value returns at once, in table order, so "5" means natural in order_choices
// but name in sort_choices. Otherwise a prefix must fit exactly one word: in order_choices "n" and
// "na" fit several and fail, while "nat" gives "5".
bool choose(const option_choice* choices, const std::string& word, std::string& value) {
    std::string w = lower(word);
    const option_choice* found = nullptr;
    int matches = 0;
    for (const option_choice* c = choices; c->word; ++c) {
        if (w == c->word || w == c->value) {
            value = c->value;
            return true;
        }
        // An empty word is never a prefix; it matches only an empty value.
        if (!w.empty() && std::string(c->word).compare(0, w.size(), w) == 0) {
            found = c;
            ++matches;
        }
    }
    if (matches != 1) return false;
    value = found->value;
    return true;
}

std::string choice_list(const option_choice* choices) {
    std::string list;
    for (const option_choice* c = choices; c->word; ++c) {
        list += list.empty() ? "" : ", ";
        list += std::string("'") + c->word + "'";
    }
    return list;
}

// A key listed in key_types answers its reader's result directly; value is written only on
// success.
std::string check_setting(const std::string& key, const std::string& text, std::int64_t now,
                          bound_form form, std::string& value) {
    for (const auto& k : key_types) {
        if (key != k.key) continue;
        switch (k.type) {
        case value_type::choice:
            return choose(k.choices, text, value) ? "" : "valid values are " + choice_values(k.choices);
        case value_type::size: return size_value(text, value);
        case value_type::moment: return moment_value(text, now, form, value);
        case value_type::count: return count_value(text, value);
        case value_type::text: break;
        }
    }
    value = text;
    return "";
}

// Any key other than size_start, size_end and time_start (time_end, for example) gets last_moment.
std::string open_bound(const std::string& key) {
    if (key == "size_start") return "0";
    if (key == "size_end") return std::to_string(std::numeric_limits<std::int64_t>::max());
    return std::to_string(key == "time_start" ? first_moment : last_moment);
}

}  // namespace brevano
