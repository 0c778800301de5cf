/*
 * Tests number rendering. format_number_with turns decimal text or a numeric kkval into text using
 * a format's separators, grouping, decimals and sign placement, and format_count_with must agree
 * with it for unsigned counts. number_format_setup fills a format from a named locale, and
 * number_format_free releases its separator strings.
 */
#include "files/number_format.h"

#include "core/kkval.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace brevano {
namespace {

// Builds a format field by field; negative_order defaults to 1, which the cases show as a plain
// leading minus.
number_format make(unsigned decimals, unsigned leading_zero, unsigned grouping, const char* decimal,
                   const char* thousands, unsigned negative_order = 1) {
    number_format f;
    f.decimals = decimals;
    f.leading_zero = leading_zero;
    f.grouping = grouping;
    f.decimal_separator = decimal;
    f.thousands_separator = thousands;
    f.negative_order = negative_order;
    return f;
}

// As the cases show, halves round up (2.5 gives 3, 0.125 gives 0,13) and a negative that rounds to
// zero loses its sign. Grouping 32 means a group of three and then twos, 30 means one group of
// three only, and 0 means no groups.
TEST(FormatNumberWith, SeparatorsGroupsRoundingAndSigns) {
    const number_format english = make(0, 1, 3, ".", ",");
    const number_format german = make(2, 1, 3, ",", ".");
    const number_format no_zero = make(2, 0, 3, ".", ",");
    struct {
        number_format format;
        kkval value;
        const char* expected;
    } cases[] = {
        {english, kkval("1234567"), "1,234,567"},
        {english, kkval("999"), "999"},
        {english, kkval("1000"), "1,000"},
        {english, kkval("-1234"), "-1,234"},
        {english, kkval("2.5"), "3"},
        {english, kkval("-0.4"), "0"},
        {english, kkval("007"), "7"},
        {english, kkval(std::int64_t(5) << 30), "5,368,709,120"},
        {english, kkval(2.5), "3"},
        {german, kkval("1234567"), "1.234.567,00"},
        {german, kkval("1234.5"), "1.234,50"},
        {german, kkval("0.125"), "0,13"},
        {german, kkval("9.999"), "10,00"},
        {german, kkval(".5"), "0,50"},
        {no_zero, kkval("0.5"), ".50"},
        {make(0, 1, 32, ".", ","), kkval("123456789"), "12,34,56,789"},
        {make(0, 1, 30, ".", ","), kkval("1234567"), "1234,567"},
        {make(0, 1, 0, ".", ","), kkval("1234567"), "1234567"},
        {make(0, 1, 3, ".", ""), kkval("1234567"), "1234567"},
        {make(0, 1, 3, ".", ",", 0), kkval("-5"), "(5)"},
        {make(0, 1, 3, ".", ",", 2), kkval("-5"), "- 5"},
        {make(0, 1, 3, ".", ",", 3), kkval("-5"), "5-"},
        {make(0, 1, 3, ".", ",", 4), kkval("-5"), "5 -"},
    };
    for (auto& c : cases) {
        kkval out;
        int n = format_number_with(out, c.value, c.format);
        EXPECT_STREQ(out.text(), c.expected) << c.value.text();
        // The returned count is the text's length plus one, which leaves room for the terminating
        // character.
        EXPECT_EQ(n, out.length() + 1) << c.value.text();
    }
}

TEST(FormatNumberWith, CountsAsTheirText) {
    const number_format formats[] = {make(0, 1, 3, ".", ","), make(2, 1, 3, ",", "."), make(0, 1, 32, ".", ","),
                                     make(0, 1, 30, ".", ","), make(0, 1, 0, ".", ","), make(0, 0, 3, ".", "")};
    for (const number_format& f : formats) {
        for (std::uint64_t n : {0ull, 7ull, 999ull, 1000ull, 1234567ull, 5ull << 30, 18446744073709551615ull}) {
            kkval expected, out;
            // The expected text comes from formatting the same count written as decimal text, up
            // to the largest 64-bit value.
            const int expected_length = format_number_with(expected, kkval(std::to_string(n).c_str()), f);
            EXPECT_EQ(format_count_with(out, n, f), expected_length) << n;
            EXPECT_STREQ(out.text(), expected.text()) << n;
        }
    }
}

TEST(FormatNumberWith, TextThatIsNoNumberFails) {
    const number_format english = make(0, 1, 3, ".", ",");
    for (const char* text : {"abc", "", "-", ".", "1.2.3", "--1", "1e5", " 12", "12 "}) {
        kkval out("stale");
        // Every rejected text returns 0 and empties out, even though it held text before;
        // exponents and surrounding blanks count as no number.
        EXPECT_EQ(format_number_with(out, kkval(text), english), 0) << text;
        EXPECT_EQ(out.length(), 0) << text;
    }
}

TEST(NumberFormatSetup, ReadsANamedLocaleAndFreesItsSeparators) {
    number_format f;
    ASSERT_TRUE(number_format_setup(f, "C"));
    EXPECT_EQ(f.decimals, 0u);
    EXPECT_EQ(f.grouping, 3u);
    EXPECT_EQ(f.decimal_separator, ".");
    EXPECT_EQ(f.thousands_separator, "");
    EXPECT_EQ(f.leading_zero, 1u);
    EXPECT_EQ(f.negative_order, 1u);
    number_format_free(f);
    EXPECT_TRUE(f.decimal_separator.empty());
    number_format unknown = make(0, 0, 7, "?", "?");
    // A locale name that cannot be loaded makes setup fail and leaves the format as it was,
    // grouping 7 included.
    EXPECT_FALSE(number_format_setup(unknown, "xx_NO_SUCH_LOCALE.none"));
    EXPECT_EQ(unknown.grouping, 7u);
}

TEST(NumberFormatSetup, AGermanLocaleGivesItsSeparators) {
    number_format f;
    // Skipped rather than failed where the system lacks the locale.
    if (!number_format_setup(f, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(f.decimal_separator, ",");
    EXPECT_EQ(f.thousands_separator, ".");
    kkval out;
    format_number_with(out, kkval("1234567"), f);
    EXPECT_STREQ(out.text(), "1.234.567");
}

TEST(FormatNumber, LeavesTheLibrarysNumbersAlone) {
    number_format f;
    number_format_setup(f);
    kkval out;
    EXPECT_GT(format_number(out, kkval("1234")), 0);
    EXPECT_EQ(format_number(out, kkval("x")), 0);
    // reading and writing numbers still uses "."
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    EXPECT_STREQ(kkval(2.5).text(), "2.5");
}

}  // namespace
}  // namespace brevano
