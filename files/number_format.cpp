#include "files/number_format.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

#include <climits>

namespace brevano {

namespace {

// The C library's grouping list (sizes from the decimal separator leftwards,
// the last repeating, CHAR_MAX ending it) as one number of group digits, a
// final 0 meaning no repetition.
unsigned grouping_code(const std::string& grouping) {
    unsigned code = 0;
    for (char g : grouping) {
        if (g == 0) break;
        if (g == CHAR_MAX || g < 0) return code * 10;
        code = code * 10 + static_cast<unsigned>(g > 9 ? 9 : g);
    }
    return code;
}

void fill_from(number_format& rec, const os::number_locale& loc) {
    rec.decimals = 0;
    rec.leading_zero = loc.leading_zero ? 1 : 0;
    rec.grouping = 3;
    rec.decimal_separator = loc.decimal_separator;
    rec.thousands_separator = loc.thousands_separator;
    rec.negative_order = static_cast<unsigned>(loc.negative_order);
}

// Inserts the thousands separator into a run of integer digits.
std::string group_digits(const std::string& digits, unsigned grouping, const std::string& sep) {
    std::string sizes = std::to_string(grouping);
    bool repeat = true;
    if (grouping == 0) return digits;
    if (sizes.size() > 1 && sizes.back() == '0') {
        repeat = false;
        sizes.pop_back();
    }
    std::string out;
    std::size_t end = digits.size();
    std::size_t i = 0;
    while (end > 0) {
        std::size_t size = static_cast<std::size_t>(sizes[i] - '0');
        if (size == 0 || size >= end) break;
        out.insert(0, sep + digits.substr(end - size, size));
        end -= size;
        if (i + 1 < sizes.size()) {
            ++i;
        } else if (!repeat) {
            break;
        }
    }
    return digits.substr(0, end) + out;
}

// Adds one unit in the last place of a run of decimal digits; false when it
// carries out of the first digit.
bool increment_digits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

// Formats a number text (digits, an optional leading "-" and one ".") or
// answers false for anything else.
bool format_digits(const std::string& text, const number_format& rec, std::string& out) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++pos;
    std::string whole, fraction;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            (point ? fraction : whole) += c;
        } else {
            return false;
        }
    }
    if (whole.empty() && fraction.empty()) return false;
    // Round half away from zero to the wanted decimals, on the digits.
    const std::size_t decimals = rec.decimals;
    const bool round_up = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (round_up) {
        std::string all = whole + fraction;
        if (!increment_digits(all)) all.insert(0, "1");
        whole = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }
    std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (whole.empty() && (rec.leading_zero || decimals == 0)) whole = "0";

    std::string body = group_digits(whole, rec.grouping, rec.thousands_separator);
    if (decimals > 0) body += rec.decimal_separator + fraction;
    if (!negative || zero) {
        out = body;
        return true;
    }
    switch (rec.negative_order) {
    case 0: out = "(" + body + ")"; break;
    case 2: out = "- " + body; break;
    case 3: out = body + "-"; break;
    case 4: out = body + " -"; break;
    default: out = "-" + body; break;
    }
    return true;
}

}  // namespace

void number_format_setup(number_format& rec) {
    os::number_locale loc;
    os::read_number_locale(loc);  // the defaults stand in for what cannot be read
    fill_from(rec, loc);
}

bool number_format_setup(number_format& rec, const char* locale_name) {
    os::number_locale loc;
    if (!os::read_number_locale(loc, locale_name)) return false;
    fill_from(rec, loc);
    return true;
}

void number_format_free(number_format& rec) {
    rec.decimal_separator.clear();
    rec.thousands_separator.clear();
}

int format_number(kkval& out, const kkval& v) {
    os::number_locale loc;
    os::read_number_locale(loc);
    number_format rec;
    fill_from(rec, loc);
    rec.decimals = static_cast<unsigned>(loc.decimals);
    rec.grouping = grouping_code(loc.grouping);
    return format_number_with(out, v, rec);
}

int format_number_with(kkval& out, const kkval& v, const number_format& rec) {
    std::string text;
    if (!format_digits(text_of(v), rec, text)) {
        out = "";
        return 0;
    }
    set_text(out, text);
    return static_cast<int>(text.size()) + 1;
}

int format_count_with(kkval& out, std::uint64_t n, const number_format& rec) {
    const std::string digits = std::to_string(n);
    if (rec.decimals != 0) return format_number_with(out, kkval(digits.c_str()), rec);
    // digits without leading zeros and without a fraction: only the groups
    const std::string text = group_digits(digits, rec.grouping, rec.thousands_separator);
    set_text(out, text);
    return static_cast<int>(text.size()) + 1;
}

}  // namespace brevano
