#include "markup/pattern_limits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace brevano {
namespace {

using count = std::uint64_t;
// Counts saturate just above the limit, so that they never overflow.
constexpr count too_many = max_pattern_atoms + 1;

count bounded_product(count a, count b) {
    if (a == 0 || b == 0) return 0;
    return a > too_many / b ? too_many : std::min(a * b, too_many);
}

// The atoms of a group so far: the pieces before the last, and the last
// piece, which a following repetition applies to.
struct group_count {
    count before_last = 0;
    count last = 0;
    count total() const { return std::min(before_last + last, too_many); }
    void add_piece(count atoms) {
        before_last = total();
        last = atoms;
    }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the interval "{m}", "{m,}" or "{m,n}" at p. Answers the byte after
// it and the copies it asks for (the larger count, or m + 1 when open), or
// null when p holds no interval; a count above the limit gives too_many.
const char* read_interval(const char* p, count& copies) {
    count low = 0, high = 0;
    const char* q = p + 1;
    if (!is_digit(*q)) return nullptr;
    for (; is_digit(*q); ++q) low = std::min<count>(low * 10 + static_cast<count>(*q - '0'), too_many);
    high = low;
    if (*q == ',') {
        ++q;
        if (is_digit(*q)) {
            high = 0;
            for (; is_digit(*q); ++q) high = std::min<count>(high * 10 + static_cast<count>(*q - '0'), too_many);
        } else {
            high = low + 1;
        }
    }
    if (*q != '}') return nullptr;
    copies = std::max(low, high) > static_cast<count>(max_repeat_count) ? too_many : std::max<count>(high, 1);
    return q + 1;
}

// Skips the bracket expression that starts at p; answers the byte after it
// (the end of the text when it is not closed).
const char* skip_bracket(const char* p) {
    ++p;
    if (*p == '^') ++p;
    if (*p == ']') ++p;  // a leading "]" is a member
    while (*p && *p != ']') {
        if (*p == '[' && (p[1] == ':' || p[1] == '.' || p[1] == '=')) {
            const char kind = p[1];
            p += 2;
            while (*p && !(p[0] == kind && p[1] == ']')) ++p;
            if (*p) p += 2;
        } else {
            ++p;
        }
    }
    return *p ? p + 1 : p;
}

}  // namespace

bool pattern_within_limits(const char* pattern) {
    std::vector<group_count> groups(1);
    for (const char* p = pattern; *p;) {
        group_count& g = groups.back();
        switch (*p) {
        case '(':
            groups.emplace_back();
            ++p;
            break;
        case ')':
            if (groups.size() > 1) {
                const count atoms = groups.back().total() + 1;
                groups.pop_back();
                groups.back().add_piece(atoms);
            } else {
                g.add_piece(1);
            }
            ++p;
            break;
        case '*':
        case '?':
            g.last = std::min(g.last + 1, too_many);
            ++p;
            break;
        case '+':
            g.last = std::min(2 * g.last + 1, too_many);
            ++p;
            break;
        case '{': {
            count copies = 0;
            const char* after = read_interval(p, copies);
            if (after) {
                g.last = bounded_product(std::max<count>(g.last, 1), copies);
                p = after;
            } else {
                g.add_piece(1);
                ++p;
            }
            break;
        }
        case '[':
            g.add_piece(1);
            p = skip_bracket(p);
            break;
        case '\\':
            g.add_piece(1);
            p += p[1] ? 2 : 1;
            break;
        default:
            g.add_piece(1);
            ++p;
            break;
        }
        if (groups.back().total() >= too_many) return false;
    }
    // groups left open are counted into the ones around them
    while (groups.size() > 1) {
        const count atoms = groups.back().total() + 1;
        groups.pop_back();
        groups.back().add_piece(atoms);
    }
    return groups.back().total() < too_many;
}

}  // namespace brevano
