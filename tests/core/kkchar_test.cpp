/*
 * Tests kkchar, a byte string that may hold NULs. The tests cover capacity growth, ownership
 * transfer and deep copies, append and assign with null, empty or self-aliased sources, byte
 * search and comparison, replacement, and number and pointer formatting. They also cover line-end
 * fixing, HTML escaping that depends on text_is_utf8, hex parsing and multi-string length.
 * bytes_of builds values with an explicit length and text_of reads back through view(), so inputs
 * and expected results can contain NULs.
 */
#include "core/kkchar.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace brevano {
namespace {

// Bytes, NULs included, as a kkchar.
kkchar bytes_of(const std::string& s) {
    kkchar k;
    k.append(s.data(), static_cast<int>(s.size()));
    return k;
}

std::string text_of(const kkchar& k) { return std::string(k.view()); }

TEST(KkcharSize, CStrOfAFreshStringAllocatesThreeBytesAndKeepsLengthZero) {
    // data() is checked before c_str(), because it is c_str() that allocates the buffer on a fresh
    // string.
    kkchar k;
    EXPECT_EQ(k.data(), nullptr);
    EXPECT_STREQ(k.c_str(), "");
    EXPECT_EQ(k.length(), 0);
    EXPECT_EQ(k.capacity(), 3);
}

TEST(KkcharSize, GrowthRules) {
    kkchar k;
    // reset(n) gives capacity n + 4, here 32 + 2 + 2 = 36.
    k.reset(32);
    EXPECT_EQ(k.length(), 32);
    EXPECT_EQ(k.capacity(), 32 + 2 + 2);

    kkchar grown;
    // Growing by set_length gives length + length / 16 + 2, here 100 + 6 + 2 = 108.
    grown.set_length(100);
    EXPECT_EQ(grown.capacity(), 100 + 6 + 2);

    kkchar pushed;
    int capacities[5];
    for (int i = 0; i < 5; ++i) {
        pushed.push_back(static_cast<char>('a' + i));
        capacities[i] = pushed.capacity();
    }
    EXPECT_EQ(capacities[0], 3);  // first byte: a 3-byte buffer
    EXPECT_EQ(capacities[2], 3);
    EXPECT_EQ(capacities[3], 3 + 0 + 3);  // full at 3: length + length / 16 + 3
    EXPECT_EQ(text_of(pushed), "abcde");

    kkchar full;
    // reset(43) gives capacity 47, so set_length(47) fills it exactly without growing.
    full.reset(43);  // capacity 43 + 2 + 2
    full.set_length(47);
    // Pushing into the full 47-byte buffer grows it to 47 + 47 / 16 + 3 = 52.
    full.push_back('x');
    EXPECT_EQ(full.capacity(), 47 + 2 + 3);

    kkchar big;
    big.reset(1600);
    big.set_length(1600);
    // reset(0) frees the buffer and drops the capacity to 0, unlike set_length(0) below, which
    // keeps it.
    big.reset(0);
    EXPECT_EQ(big.data(), nullptr);
    EXPECT_EQ(big.capacity(), 0);
}

TEST(KkcharSize, SetLengthIgnoresNegativeAndUnchangedAndKeepsTheBufferWhenShrinking) {
    kkchar k("hello");
    const char* buffer = k.data();
    int capacity = k.capacity();
    // A negative length and an unchanged length are both ignored; the text stays "hello".
    k.set_length(-1);
    k.set_length(5);
    EXPECT_EQ(text_of(k), "hello");
    k.set_length(2);
    EXPECT_EQ(text_of(k), "he");
    k.set_length(0);
    EXPECT_EQ(k.data(), buffer);
    EXPECT_EQ(k.capacity(), capacity);
    k.set_length(5);  // the old bytes are still there: growing does not clear
    EXPECT_EQ(text_of(k), "hello");
    EXPECT_STREQ(k.c_str(), "hello");
    EXPECT_EQ(k.length(), 5);
}

TEST(KkcharOwnership, TakeMovesTheBufferAndEmptiesTheSource) {
    kkchar a("abc");
    kkchar b("xyz");
    const char* buffer = a.data();
    // take frees b's old "xyz" buffer and adopts a's pointer as it is, leaving a with no buffer at
    // all.
    b.take(a);
    EXPECT_EQ(b.data(), buffer);
    EXPECT_EQ(text_of(b), "abc");
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.length(), 0);
    EXPECT_EQ(a.capacity(), 0);

    kkchar copy(b);  // copies are deep
    EXPECT_NE(copy.data(), b.data());
    EXPECT_EQ(text_of(copy), "abc");
}

TEST(KkcharCopy, AssignAndAppendAbsorbNullAndEmpty) {
    kkchar k("abc");
    // Each of these five appends is a no-op: null, empty, a zero count, a null pointer with a
    // count, and an empty kkchar.
    k.append(nullptr);
    k.append("");
    k.append("zz", 0);
    k.append(nullptr, 3);
    k.append(kkchar());
    EXPECT_EQ(text_of(k), "abc");
    k.append("de\0f", 4);
    EXPECT_EQ(text_of(k), std::string("abcde\0f", 7));
    // Assigning empty or null frees the buffer rather than keeping an empty one.
    k.assign("");
    EXPECT_EQ(k.data(), nullptr);
    k.assign("x");
    k.assign(nullptr);
    EXPECT_EQ(k.data(), nullptr);
    k.assign(kkchar("q"));
    EXPECT_EQ(text_of(k), "q");
}

TEST(KkcharCopy, AppendingItselfSurvivesTheBufferMoving) {
    kkchar k("abcdefgh");
    // Each self-append doubles the length, so six of them give 8 * 2^6 = 512; the source is the
    // buffer being regrown.
    for (int i = 0; i < 6; ++i) k.append(k);
    EXPECT_EQ(k.length(), 8 * 64);
    EXPECT_EQ(text_of(k).substr(8 * 63), "abcdefgh");
    kkchar tail("0123456789");
    // The source points into tail's own buffer, so its five bytes "56789" must be read correctly
    // even if the buffer moves.
    tail.append(tail.data() + 5, 5);
    EXPECT_EQ(text_of(tail), "012345678956789");
    // Assigning a pointer into the string's own buffer keeps just the bytes from offset 10 onward.
    tail.assign(tail.c_str() + 10);
    EXPECT_EQ(text_of(tail), "56789");
}

TEST(KkcharSearch, Find) {
    struct Case {
        std::string haystack, needle;
        int from, expected;
    } cases[] = {
        {"abc", "c", 2, 2},      {"abc", "c", 3, -1},        {"abc", "a", -1, -1},
        {"abc", "", 0, -1},      {"abc", "abcd", 0, -1},     {"abcabc", "bc", 2, 4},
        {"abcabc", "bc", 0, 1},  {"aab", "ab", 0, 1},        {"abc", "bc", 2, -1},
        {"xyyx", "yx", 0, 2},    {std::string("a\0b\0c", 5), std::string("\0c", 2), 0, 3},
        {"", "a", 0, -1},
    };
    // The cases pin the edge rules: an empty needle, a start outside the string or a needle longer
    // than the text gives -1. A match must begin at or after from, so "bc" from 2 in "abc" fails.
    // In "aab" a false start at 0 must not hide the match at 1.
    for (const Case& c : cases)
        EXPECT_EQ(bytes_of(c.haystack).find(bytes_of(c.needle), c.from), c.expected)
            << c.haystack << " / " << c.needle << " from " << c.from;
}

TEST(KkcharSearch, RfindAndFindChar) {
    struct Case {
        std::string haystack, needle;
        int expected;
    } cases[] = {
        {"abcabc", "bc", 4}, {"abcabc", "abc", 3}, {"abc", "", -1},
        {"ab", "abc", -1},   {"abc", "x", -1},     {"abc", "abc", 0},
    };
    // rfind reports where the last occurrence begins, e.g. "abc" in "abcabc" gives 3.
    for (const Case& c : cases)
        EXPECT_EQ(bytes_of(c.haystack).rfind(bytes_of(c.needle)), c.expected) << c.haystack;

    kkchar k("a/b/c");
    EXPECT_EQ(k.find_char('/', 0), 1);
    EXPECT_EQ(k.find_char('/', 2), 3);
    EXPECT_EQ(k.find_char('/', 4), -1);
    EXPECT_EQ(k.find_char('c', 4), 4);
    EXPECT_EQ(k.find_char('c', 5), -1);
    // A negative start gives -1 rather than searching from 0.
    EXPECT_EQ(k.find_char('a', -1), -1);
}

// Reduces compare's result to -1, 0 or 1, so only its direction is checked.
int sign(int x) { return (x > 0) - (x < 0); }

TEST(KkcharSearch, CompareIsBytewiseUnsignedAndAPrefixSortsFirst) {
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"", "abc", -1},     {"abc", "", 1},     {"", "", 0},         {"abc", "ab", 1},
        {"ab", "ab", 0},     {"a", "B", 1},      {"ab", "abc", -1},   {"abd", "abc", 1},
        {"\xE9", "z", 1},    {"10", "9", -1},    {std::string("a\0", 2), "a", 1},
    };
    // The bytes are compared as unsigned: "a" (0x61) sorts after "B" (0x42), 0xE9 after "z", and
    // "10" before "9". The extra NUL in "a\0" makes it the longer string and therefore larger.
    for (const Case& c : cases)
        EXPECT_EQ(sign(bytes_of(c.a).compare(bytes_of(c.b))), c.sign) << c.a << " vs " << c.b;
}

TEST(KkcharReplace, ByteByByteAndByteByText) {
    kkchar path("a/b/c");
    path.replace_char('/', '\\');
    EXPECT_EQ(text_of(path), "a\\b\\c");

    struct Case {
        std::string text;
        char a;
        std::string r, expected;
    } cases[] = {
        {"a-b-c", '-', "--", "a--b--c"}, {"a-b-c", '-', "", "abc"}, {"---", '-', "", ""},
        {"abc", '-', "xyz", "abc"},      {"-", '-', "<>", "<>"},    {"a-b", '-', "+", "a+b"},
    };
    for (const Case& c : cases) {
        kkchar k = bytes_of(c.text);
        // Every occurrence of the byte is replaced; an empty replacement deletes it, and "---"
        // becomes empty.
        k.replace(c.a, bytes_of(c.r));
        EXPECT_EQ(text_of(k), c.expected) << c.text;
    }
}

TEST(KkcharReplace, TextByByteAndTextByText) {
    struct Case {
        std::string text, needle, r, expected;
    } cases[] = {
        {"abab", "ab", "x", "xx"},           {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},             {"abc", "zz", "x", "abc"},
        {"a&&b&&", "&&", "&", "a&b&"},       {"abab", "ab", "xyz", "xyzxyz"},
        {"aaaa", "aa", "", ""},              {"one two", "two", "three", "one three"},
        {"xaax", "aa", "bb", "xbbx"},        {"ab", "abc", "x", "ab"},
        {"\r\n\r\n", "\r\n", "\n", "\n\n"},  {"aaa", "aa", "bcd", "bcda"},
    };
    for (const Case& c : cases) {
        kkchar k = bytes_of(c.text);
        kkchar needle = bytes_of(c.needle);
        // Cases with a one-byte replacement also run through the byte overload, after which k is
        // rebuilt for the text overload.
        if (c.r.size() == 1) {
            k.replace(needle, c.r[0]);
            EXPECT_EQ(text_of(k), c.expected) << c.text << " by byte";
            k = bytes_of(c.text);
        }
        // Matches are found left to right without overlap, and the replacement is not rescanned:
        // "aaa" with "aa" to "b" gives "ba", and "aaaa" to "" gives "".
        k.replace(needle, bytes_of(c.r));
        EXPECT_EQ(text_of(k), c.expected) << c.text;
    }
}

TEST(KkcharReplace, TheStringItselfAsNeedleOrReplacement) {
    kkchar k("abc");
    k.replace(k, bytes_of("xy"));
    EXPECT_EQ(text_of(k), "xy");
    k.replace(k, 'z');
    EXPECT_EQ(text_of(k), "z");
    kkchar r("a-b");
    // The replacement is the text as it was before replacing, so "a-b" with '-' replaced by "a-b"
    // gives "a" + "a-b" + "b" = "aa-bb".
    r.replace('-', r);
    EXPECT_EQ(text_of(r), "aa-bb");
}

TEST(KkcharFormat, Integers) {
    struct Case {
        std::int64_t value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
        {5368709120LL, "5368709120"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        // Each case starts from leftover text to show that format_int replaces the contents rather
        // than appending.
        kkchar k("previous text");
        k.format_int(c.value);
        EXPECT_EQ(text_of(k), c.expected);
    }
}

TEST(KkcharFormat, Reals) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {0.1, "0.1"},
        {123456.789, "123456.789"},
        {1234567.25, "1234567.25"},
        {0.000000001, "0"},
        {-3.25, "-3.25"},
        {100000, "100000"},
        {100000.5, "100000.5"},
        {0.123456789, "0.12345679"},
        {1e18, "1000000000000000000"},
        {-1e18, "-1000000000000000000"},
        {1.5e18, "0"},
        {5e-11, "0"},
        {-5e-11, "0"},
        {0.0, "0"},
        {std::nan(""), "0"},
        {HUGE_VAL, "0"},
        {-HUGE_VAL, "0"},
    };
    for (const Case& c : cases) {
        kkchar k;
        // The cases show trailing zeros and the point dropped ("2", "100000") and rounding to
        // eight decimals (0.123456789 to "0.12345679"). Tiny values of either sign print as "0"
        // without a minus sign. 1e18 prints in full, while 1.5e18, NaN and both infinities print
        // as "0".
        k.format_real(c.value);
        EXPECT_EQ(text_of(k), c.expected) << c.value;
    }
}

TEST(KkcharFormat, Pointers) {
    kkchar k;
    // Output is lowercase hex after "0x" with no padding; null gives "0x0".
    k.format_pointer(nullptr);
    EXPECT_EQ(text_of(k), "0x0");
    k.format_pointer(reinterpret_cast<const void*>(std::uintptr_t{0xabc}));
    EXPECT_EQ(text_of(k), "0xabc");
    k.format_pointer(reinterpret_cast<const void*>(std::uintptr_t{0x1F00BA}));
    EXPECT_EQ(text_of(k), "0x1f00ba");
}

TEST(KkcharText, FixLineEnds) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"a\nb\r\nc\rd", "a\r\nb\r\nc" "d"},
        {"\r\n", "\r\n"},
        {"\r", ""},
        {"\n\n", "\r\n\r\n"},
        {"plain", "plain"},
        {"", ""},
        {"x\r\r\n", "x\r\n"},
    };
    for (const Case& c : cases) {
        kkchar k = bytes_of(c.text);
        // Every bare \n becomes \r\n, an existing \r\n stays, and a lone \r is dropped, so
        // "x\r\r\n" gives "x\r\n".
        k.fix_line_ends();
        EXPECT_EQ(text_of(k), c.expected);
    }
}

TEST(KkcharText, HtmlEscape) {
    struct Case {
        std::string text, expected;
    };
    // The shared cases escape <, >, & and " but not the apostrophe, and bytes below 128 pass
    // through unchanged.
    std::vector<Case> cases = {
        {"a<b&\"", "a&lt;b&amp;&quot;"},
        {"x>y", "x&gt;y"},
        {"it's", "it's"},
        {"\x80", "&#128;"},
        {"\xFF", "&#255;"},
        {"\x01\x7F", "\x01\x7F"},
    };
    // Each byte from 128 up is a character of the ANSI code page.
    const std::vector<Case> code_page_cases = {
        {"caf\xC3\xA9", "caf&#195;&#169;"},
        {"\xE9", "&#233;"},
    };
    const std::vector<Case> utf8_cases = {
        // Well-formed UTF-8 stays; stray bytes from 128 up are escaped.
        {"caf\xC3\xA9 & co", "caf\xC3\xA9 &amp; co"},
        {"\xE2\x82\xAC<", "\xE2\x82\xAC&lt;"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xE9", "&#233;"},
        {"caf\xE9", "caf&#233;"},
        {"\xC3", "&#195;"},                         // cut short at the end
        {"\xC3z", "&#195;z"},                       // no continuation byte
        {"\xC0\x80", "&#192;&#128;"},               // overlong form
        {"\xED\xA0\x80", "&#237;&#160;&#128;"},     // a surrogate
        {"\xF4\x90\x80\x80", "&#244;&#144;&#128;&#128;"},  // above U+10FFFF
        {"\xE2\x82", "&#226;&#130;"},
        {"\xA9\xC3\xA9", "&#169;\xC3\xA9"},
    };
    // The expected results depend on the platform's text_is_utf8, so only the matching group runs.
    const std::vector<Case>& encoding_cases = text_is_utf8 ? utf8_cases : code_page_cases;
    cases.insert(cases.end(), encoding_cases.begin(), encoding_cases.end());
    for (const Case& c : cases) {
        kkchar k = bytes_of(c.text);
        k.html_escape();
        EXPECT_EQ(text_of(k), c.expected) << c.text;
    }

    kkchar a("a<b&\"");
    a.html_escape();
    // 1 + 4 + 1 + 5 + 6 = 17 bytes for "a", "&lt;", "b", "&amp;" and "&quot;".
    EXPECT_EQ(a.length(), 17);

    kkchar untouched("nothing to escape");
    const char* buffer = untouched.data();
    untouched.html_escape();
    // With nothing to escape the buffer is left alone, not reallocated.
    EXPECT_EQ(untouched.data(), buffer);
}

TEST(KkcharText, ParseHex) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"1F", 31},  {"ff", 255},       {"1G", 0},           {"", 0},
        {"0x1F", 0}, {"-1", 0},         {"FFFFFFFF", 0xFFFFFFFFu}, {"100000000", 0},
        {"aB", 171}, {" 1", 0},
    };
    // Anything other than bare hex digits gives 0: a prefix, a sign, a leading space or an empty
    // string. More than eight digits also gives 0, while "FFFFFFFF" gives the full 32-bit value.
    for (const Case& c : cases) EXPECT_EQ(kkchar(c.text).parse_hex(), c.expected) << c.text;
}

TEST(KkcharText, MultiStringLengthStopsBeforeTheClosingPair) {
    // The literal's own terminator supplies the closing pair; the length counts up to its first
    // NUL, so "a\0b" is 3.
    EXPECT_EQ(kkchar::multi_string_length("a\0b\0"), 3);
    EXPECT_EQ(kkchar::multi_string_length("abc\0"), 3);
    EXPECT_EQ(kkchar::multi_string_length("ab\0cd\0ef\0"), 8);
    EXPECT_EQ(kkchar::multi_string_length(nullptr), 0);
}

}  // namespace
}  // namespace brevano
