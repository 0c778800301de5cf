/*
 * Tests the regular-expression helpers. These are regex_match, which fills one kkarr element per
 * slot, its codes for no match and for bad patterns, wildcard masks rewritten as anchored
 * patterns, splitting by a pattern or by a literal separator with a piece limit, and trimming of
 * space bytes.
 */
#include "markup/regex_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

// Rewinds the list and collects its elements by length, so NUL bytes are kept.
std::vector<std::string> items(kkarr& list) {
    std::vector<std::string> out;
    list.rewind();
    kkval v;
    while (list.next(v)) out.emplace_back(v.text(), static_cast<size_t>(v.length()));
    return out;
}

using strings = std::vector<std::string>;

// Passes the subject with its own length; out may be null when only the code matters.
int match(const char* pattern, int flags, const std::string& subject, kkarr* out = nullptr) {
    return regex_match(pattern, flags, subject.c_str(), static_cast<int>(subject.size()), out);
}

TEST(RegexMatch, FillsOneElementPerSlot) {
    // The first element is the whole match. A group that took no part and a group of zero length
    // both give an empty element.
    struct {
        const char* pattern;
        const char* subject;
        strings expected;
    } cases[] = {
        {"(a)(x)?", "a", {"a", "a", ""}},          // the optional group took no part
        {"b(c*)d", "abde", {"bd", ""}},            // an empty group
        {"^(a*)b", "b", {"b", ""}},                // a group of zero length at the start
        {"([0-9]+)-([0-9]+)", "x12-345y", {"12-345", "12", "345"}},
    };
    for (const auto& c : cases) {
        kkarr out;
        EXPECT_EQ(match(c.pattern, 0, c.subject, &out), 0) << c.pattern;
        EXPECT_EQ(items(out), c.expected) << c.pattern;
    }
}

TEST(RegexMatch, CodesForNoMatchAndBadPatterns) {
    // A stale element goes in first to show that a failed match empties the list, for no match and
    // for a bad pattern alike.
    kkarr out;
    kkval stale("stale");
    out.push_back(stale);
    EXPECT_EQ(match("^x", 0, "abc", &out), regex_nomatch);
    EXPECT_EQ(out.count(), 0);
    out.push_back(stale = "stale");
    int code = match("a(b", 0, "ab", &out);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, regex_nomatch);
    EXPECT_EQ(out.count(), 0);
}

TEST(RegexMatch, WildcardPatternAndLetterCase) {
    kkval mask("*.htm");
    wildcard_to_regex(mask);
    EXPECT_EQ(match(mask.text(), regex_icase, "INDEX.HTM"), 0);
    EXPECT_EQ(match(mask.text(), 0, "INDEX.HTM"), regex_nomatch);
    compiled_pattern once(mask.text(), regex_icase);
    // The precompiled overload takes the subject and its byte count, 9 here.
    EXPECT_EQ(regex_match(once, "INDEX.HTM", 9), 0);
    EXPECT_EQ(regex_match(once, "INDEX.TXT", 9), regex_nomatch);
}

TEST(SplitByRegex, PiecesLimitsAndUnusableSeparators) {
    // Limit 0 splits without bound, while a limit of 1 or a negative one gives no pieces, and 2
    // still splits fully. Separators that are empty or fail to compile give nothing. An empty
    // match ends splitting with the rest as one piece, and an empty subject gives one empty piece.
    struct {
        const char* separator;
        const char* subject;
        int limit;
        strings expected;
    } cases[] = {
        {" *; *", "a;b", 0, {"a", "b"}},
        {" *; *", "a;b", 1, {}},
        {" *; *", "a;b", -3, {}},
        {" *; *", "a;b", 2, {"a", "b"}},
        {" *; *", "a;b;c", 2, {"a", "b", "c"}},  // a larger limit never cuts short
        {" *; *", "a ; ; b", 0, {"a", "", "b"}},
        {" *; *", "a;", 0, {"a", ""}},
        {" *; *", "abc", 0, {"abc"}},
        {" *; *", "", 0, {""}},
        {"x*", "abc", 0, {"abc"}},        // an empty match ends the loop
        {"", "a;b", 0, {}},               // an empty separator
        {"(", "a(b", 0, {}},              // a separator that does not compile
        {"^a", "aab", 0, {"", "", "b"}},  // "^" matches again at each remaining start
    };
    for (const auto& c : cases) {
        kkarr out;
        split_by_regex(kkval(c.separator), kkval(c.subject), out, c.limit, 0);
        EXPECT_EQ(items(out), c.expected) << c.separator << " in " << c.subject << " limit " << c.limit;
    }
}

TEST(SplitByString, PiecesAndLimits) {
    // Here the limit does cut: 2 gives at most two pieces with the rest kept whole, and 1 gives
    // none. An empty subject, an empty separator or one longer than the subject gives no pieces.
    // Matches do not overlap, so "aaa" split by "aa" gives an empty piece and then "a".
    struct {
        const char* separator;
        const char* subject;
        int limit;
        strings expected;
    } cases[] = {
        {"\\", "a\\b\\c", 2, {"a", "b\\c"}},
        {"\\", "a\\b\\c", 0, {"a", "b", "c"}},
        {"\\", "a\\b\\c", 1, {}},
        {"\\", "a\\\\b", 0, {"a", "", "b"}},
        {"abcd", "abc", 0, {}},
        {";", "", 0, {}},
        {"", "abc", 0, {}},
        {";", "abc", 0, {"abc"}},
        {"::", "a::b:c::", 0, {"a", "b:c", ""}},
        {"aa", "aaa", 0, {"", "a"}},
    };
    for (const auto& c : cases) {
        kkarr out;
        split_by_string(kkval(c.separator), kkval(c.subject), out, c.limit);
        EXPECT_EQ(items(out), c.expected) << c.subject << " by " << c.separator;
    }
}

TEST(SplitByString, KeepsNulBytes) {
    const char subject[] = {'a', '\0', ';', 'b'};
    kkarr out;
    // This overload takes the separator and subject as pointer and byte count, so the NUL byte
    // stays inside the first piece.
    split_by_string(";", 1, subject, 4, out, 0);
    EXPECT_EQ(items(out), (strings{std::string("a\0", 2), "b"}));
}

TEST(WildcardToRegex, RewritesEachMask) {
    // Each mask gets "^" and "$" unless it already has them. "*" becomes ".*", "?" becomes ".?"
    // and a dot is escaped, while brackets and "+" pass through. An empty mask stays empty.
    struct {
        const char* mask;
        const char* pattern;
    } cases[] = {
        {"*.htm", "^.*\\.htm$"}, {"*.*", "^.*\\..*$"}, {"a?c", "^a.?c$"}, {"^ab", "^ab$"},
        {"ab$", "^ab$"},         {"[ab]+", "^[ab]+$"}, {"", ""},
    };
    for (const auto& c : cases) {
        kkval v(c.mask);
        wildcard_to_regex(v);
        EXPECT_STREQ(v.text(), c.pattern) << c.mask;
    }
    kkval question("a?c");
    wildcard_to_regex(question);
    EXPECT_EQ(match(question.text(), 0, "ac"), 0);  // "?" is zero or one byte
}

TEST(TrimSpaces, CutsTheFourSpaceBytesAtBothEnds) {
    // Only space, tab, CR and LF are cut; a vertical tab and a form feed stay.
    struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"\ta b\r\n", "a b"}, {" \t\r\n", ""}, {"", ""}, {"x", "x"}, {"\vx\f", "\vx\f"},
    };
    for (const auto& c : cases) {
        kkval v(c.text);
        trim_spaces(v);
        EXPECT_STREQ(v.text(), c.trimmed);
    }
    kkval number(42);
    // Trimming an integer turns the value into its string form.
    trim_spaces(number);
    EXPECT_EQ(number.type(), kkval::type_string);
    EXPECT_STREQ(number.text(), "42");
}

}  // namespace
}  // namespace brevano
