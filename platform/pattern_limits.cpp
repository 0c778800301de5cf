#include "platform/pattern_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// One repeatable part: its atoms once repetitions are written out, and
// whether it can match the empty string.
struct piece {
    count atoms = 0;
    bool nullable = true;
};

// A group so far: the pieces before the last, and the last piece, which a
// following repetition applies to.
struct group_count {
    count before_last = 0;
    bool branch_nullable = true;  // the pieces before the last, in this branch
    bool earlier_branch_nullable = false;
    bool has_last = false;
    piece last;

    count total() const { return std::min(before_last + (has_last ? last.atoms : 0), too_many); }
    bool this_branch_nullable() const { return branch_nullable && (!has_last || last.nullable); }
    void add_piece(piece p) {
        before_last = total();
        branch_nullable = this_branch_nullable();
        has_last = true;
        last = p;
    }
    void next_branch() {
        earlier_branch_nullable = earlier_branch_nullable || this_branch_nullable();
        before_last = total();
        branch_nullable = true;
        has_last = false;
    }
    piece as_piece() const {
        return {std::min(total() + 1, too_many), earlier_branch_nullable || this_branch_nullable()};
    }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

count read_number(const char*& q) {
    count n = 0;
    for (; is_digit(*q); ++q) n = std::min<count>(n * 10 + static_cast<count>(*q - '0'), too_many);
    return n;
}

// Reads the interval "{m}", "{m,}" or "{m,n}" at p into low and high (high
// is m + 1 when open); answers the byte after it, or null when p holds none.
const char* read_interval(const char* p, count& low, count& high) {
    const char* q = p + 1;
    if (!is_digit(*q)) return nullptr;
    high = low = read_number(q);
    if (*q == ',') {
        ++q;
        high = is_digit(*q) ? read_number(q) : low + 1;
    }
    return *q == '}' ? q + 1 : nullptr;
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

// Escapes that match a position rather than a byte, and back-references,
// which may match nothing.
bool escape_may_be_empty(char c) { return c == '\0' || std::strchr("bB<>`'123456789", c) != nullptr; }

}  // namespace

bool pattern_within_limits(const char* pattern) {
    std::vector<group_count> groups(1);
    const auto close_group = [&groups] {
        const piece inner = groups.back().as_piece();
        groups.pop_back();
        groups.back().add_piece(inner);
    };
    for (const char* p = pattern; *p;) {
        group_count& g = groups.back();
        const char c = *p;
        if (c == '*' || c == '?' || c == '+' || c == '{') {
            count low = 0, high = 0;
            const char* after = c == '{' ? read_interval(p, low, high) : p + 1;
            if (after) {
                // Repeating what can match nothing makes the compiler's
                // closures grow exponentially, and adds no meaning.
                if (!g.has_last || g.last.nullable) return false;
                if (low > max_repeat_count || high > max_repeat_count) return false;
                piece& last = g.last;
                if (c == '*' || c == '?') {
                    last = {std::min(last.atoms + 1, too_many), true};
                } else if (c == '+') {
                    last.atoms = std::min(2 * last.atoms + 1, too_many);
                } else {
                    last = {bounded_product(last.atoms, std::max<count>(high, 1)), low == 0};
                }
                p = after;
                if (groups.back().total() >= too_many) return false;
                continue;
            }
        }
        switch (c) {
        case '(':
            groups.emplace_back();
            ++p;
            continue;
        case ')':
            if (groups.size() > 1) {
                close_group();
            } else {
                g.add_piece({1, false});
            }
            ++p;
            continue;
        case '|':
            g.next_branch();
            ++p;
            continue;
        case '^':
        case '$':
            g.add_piece({1, true});
            ++p;
            continue;
        case '[':
            g.add_piece({1, false});
            p = skip_bracket(p);
            continue;
        case '\\':
            g.add_piece({1, escape_may_be_empty(p[1])});
            p += p[1] ? 2 : 1;
            continue;
        default:
            g.add_piece({1, false});
            ++p;
            continue;
        }
    }
    // groups left open are counted into the ones around them
    while (groups.size() > 1) close_group();
    return groups.back().total() < too_many;
}

}  // namespace brevano
