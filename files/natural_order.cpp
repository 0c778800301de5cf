#include "files/natural_order.h"

namespace brevano {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits that starts at i.
std::size_t digits_end(std::string_view s, std::size_t i) {
    while (i < s.size() && is_digit(s[i])) ++i;
    return i;
}

// Compares two runs of digits by value without converting them, so that
// runs longer than any integer type still compare right.
int compare_runs(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    const std::size_t a_length = a.size() - i;
    const std::size_t b_length = b.size() - j;
    if (a_length != b_length) return a_length < b_length ? -1 : 1;
    for (; i < a.size(); ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    return 0;
}

}  // namespace

int natural_compare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const std::size_t a_end = digits_end(a, i);
            const std::size_t b_end = digits_end(b, j);
            if (int c = compare_runs(a.substr(i, a_end - i), b.substr(j, b_end - j))) return c;
            i = a_end;
            j = b_end;
            continue;
        }
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    const int bytewise = a.compare(b);
    return bytewise < 0 ? -1 : bytewise > 0 ? 1 : 0;
}

}  // namespace brevano
