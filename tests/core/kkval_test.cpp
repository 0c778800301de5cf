/*
 * Checks kkval, a value that holds a string, byte, integer, real or object pointer and converts
 * between them when read. The tests cover construction and assignment, reading as other types,
 * explicit conversion, and arithmetic and ordering whose result type depends on both operands'
 * types. They also cover text operations such as concat, left, find, replace and to_lower, and
 * check that number texts ignore the numeric locale. Most tests are tables of cases run through
 * one loop, so adding a row is enough to pin down a new behaviour.
 */
#include "core/kkval.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace brevano {
namespace {

// Short local names for the type codes keep the case tables readable.
constexpr std::uint16_t string_type = kkval::type_string;
constexpr std::uint16_t byte_type = kkval::type_byte;
constexpr std::uint16_t integer_type = kkval::type_integer;
constexpr std::uint16_t real_type = kkval::type_real;
constexpr std::uint16_t object_type = kkval::type_object;

// Gives the object tests a fixed, non-null pointer: the address of a global.
int object_target;
void* const object = &object_target;

// Reduces a compare result to -1, 0 or 1, since only its sign is checked.
int sign(int x) { return (x > 0) - (x < 0); }

struct thing {};
// A pointer is an object reference; a pointer to a const object must not
// quietly become the bool true; texts stay texts.
static_assert(std::is_constructible_v<kkval, thing*>);
static_assert(!std::is_constructible_v<kkval, const thing*>);
static_assert(!std::is_assignable_v<kkval&, const thing*>);
// unsigned long long must also be accepted, as the size_t assignment below relies on.
static_assert(std::is_constructible_v<kkval, unsigned long long>);

// The rows show the text form of each type. 3.0 prints as "3", 1e-11 prints as "0", and a signed
// char is a number of byte type. A plain char becomes a one-character string, a null text becomes
// "", and a null object prints "0x0".
TEST(KkvalConstruct, TypesAndTexts) {
    struct Case {
        kkval value;
        std::uint16_t type;
        std::string text;
    } cases[] = {
        {kkval(), integer_type, "0"},
        {kkval(42), integer_type, "42"},
        {kkval(std::int64_t{5368709120}), integer_type, "5368709120"},
        {kkval(4000000000u), integer_type, "4000000000"},
        {kkval(2.5), real_type, "2.5"},
        {kkval(3.0), real_type, "3"},
        {kkval(1e-11), real_type, "0"},
        {kkval(true), byte_type, "1"},
        {kkval(false), byte_type, "0"},
        {kkval(static_cast<signed char>(-3)), byte_type, "-3"},
        {kkval('x'), string_type, "x"},
        {kkval("text"), string_type, "text"},
        {kkval(static_cast<const char*>(nullptr)), string_type, ""},
        {kkval(static_cast<void*>(nullptr)), object_type, "0x0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.text;
        EXPECT_STREQ(c.value.text(), c.text.c_str());
        EXPECT_EQ(c.value.length(), static_cast<int>(c.text.size()));
        // Repeating the type check confirms that calling text() and length() does not convert the
        // stored value.
        EXPECT_EQ(c.value.type(), c.type) << "reading keeps the type of " << c.text;
    }
}

TEST(KkvalAssign, CopiesAreDeepAndTakeEmptiesAString) {
    kkval a("abc");
    // b is a deep copy, so appending to it leaves a unchanged.
    kkval b(a);
    b.concat("d");
    EXPECT_STREQ(a.text(), "abc");
    EXPECT_STREQ(b.text(), "abcd");

    kkval c(7);
    // take moves the string into c and leaves a as an empty string, not as a number.
    c.take(a);
    EXPECT_EQ(c.type(), string_type);
    EXPECT_STREQ(c.text(), "abc");
    EXPECT_EQ(a.type(), string_type);
    EXPECT_STREQ(a.text(), "");

    kkval number(12);
    kkval moved(std::move(number));
    EXPECT_EQ(moved.as_int(), 12);

    kkval v;
    v = 1.25;
    EXPECT_EQ(v.type(), real_type);
    v = std::int64_t{-9};
    EXPECT_EQ(v.type(), integer_type);
    v = true;
    EXPECT_EQ(v.type(), byte_type);
    v = 'q';
    EXPECT_STREQ(v.text(), "q");
    v = "long text";
    EXPECT_STREQ(v.text(), "long text");
    // The source points into v's own buffer: "long text" skipped by 5 bytes gives "text", so
    // assignment must cope with overlapping input.
    v = v.text() + 5;  // assigning part of its own text
    EXPECT_STREQ(v.text(), "text");
    v = object;
    EXPECT_EQ(v.as_object(), object);
    v = static_cast<std::size_t>(77);
    EXPECT_EQ(v.type(), integer_type);

    kkval shown;
    // set_text stores the text form of its argument as a string, so 2.5 becomes "2.5".
    shown.set_text(kkval(2.5));
    EXPECT_EQ(shown.type(), string_type);
    EXPECT_STREQ(shown.text(), "2.5");
}

TEST(KkvalRead, AsBool) {
    struct Case {
        kkval value;
        bool expected;
    } cases[] = {
        {kkval("true"), false}, {kkval("1"), true},      {kkval("0.5"), false},
        {kkval(" 42abc"), true}, {kkval(""), false},     {kkval("-1"), true},
        {kkval(0.5), true},     {kkval(0.0), false},     {kkval(0), false},
        {kkval(false), false},  {kkval(object), true},   {kkval(std::int64_t{1} << 32), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.as_bool(), c.expected) << c.value.text();
}

TEST(KkvalRead, AsIntAndAsReal) {
    struct Case {
        kkval value;
        std::int64_t integer;
        double real;
    } cases[] = {
        {kkval(2.7), 2, 2.7},
        {kkval(-2.7), -2, -2.7},
        {kkval(" \t-42x"), -42, -42.0},
        {kkval("+7"), 7, 7.0},
        {kkval("abc"), 0, 0.0},
        {kkval("2.5"), 2, 2.5},
        {kkval("1e3"), 1, 1000.0},
        {kkval(".5"), 0, 0.5},
        {kkval("0x1A"), 0, 26.0},
        {kkval("5368709120"), 5368709120LL, 5368709120.0},
        {kkval(static_cast<signed char>(-5)), -5, -5.0},
        {kkval(std::nan("")), 0, std::nan("")},
        {kkval("1e400"), 1, HUGE_VAL},
        {kkval("-1e400"), -1, -HUGE_VAL},
        {kkval("1e-400"), 1, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.as_int(), c.integer) << c.value.text();
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(c.value.as_real()));
        else
            EXPECT_DOUBLE_EQ(c.value.as_real(), c.real) << c.value.text();
    }
    // Reals beyond the 64-bit range clamp to the integer limits.
    EXPECT_EQ(kkval(1e300).as_int(), INT64_MAX);
    EXPECT_EQ(kkval(-1e300).as_int(), INT64_MIN);
}

TEST(KkvalRead, AsCharAndAsObject) {
    // as_char returns the first byte of the text form, so -12 gives '-' and 7.5 gives '7'.
    EXPECT_EQ(kkval(true).as_char(), '1');
    EXPECT_EQ(kkval(false).as_char(), '0');
    EXPECT_EQ(kkval("xyz").as_char(), 'x');
    EXPECT_EQ(kkval("").as_char(), '\0');
    EXPECT_EQ(kkval(-12).as_char(), '-');
    EXPECT_EQ(kkval(7.5).as_char(), '7');
    EXPECT_EQ(kkval(true).as_object(), nullptr);
    EXPECT_EQ(kkval(object).as_object(), object);
    // An object reads as the integer value of its address, and the decimal text of that address
    // converts back to the same object.
    EXPECT_EQ(kkval(object).as_int(), static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(object)));
    EXPECT_EQ(kkval(std::to_string(reinterpret_cast<std::intptr_t>(object)).c_str()).as_object(), object);
}

TEST(KkvalConvert, ToStringIntegerAndReal) {
    struct Case {
        kkval value;
        std::uint16_t target;
        std::uint16_t type;
        std::string text;
    } cases[] = {
        {kkval("12abc"), integer_type, integer_type, "12"},
        {kkval("2.75"), real_type, real_type, "2.75"},
        {kkval(2.7), integer_type, integer_type, "2"},
        {kkval(-2.7), integer_type, integer_type, "-2"},
        {kkval(true), string_type, string_type, "1"},
        {kkval(true), real_type, real_type, "1"},
        {kkval(9), real_type, real_type, "9"},
        {kkval(0.25), string_type, string_type, "0.25"},
        {kkval(static_cast<void*>(nullptr)), string_type, string_type, "0x0"},
        {kkval(5), byte_type, integer_type, "5"},     // not a conversion target
        {kkval("x"), object_type, string_type, "x"},  // nor is an object
    };
    for (Case& c : cases) {
        c.value.convert(c.target);
        EXPECT_EQ(c.value.type(), c.type) << c.text;
        EXPECT_STREQ(c.value.text(), c.text.c_str());
    }

    kkval filled(5);
    // bytes() turns the value into a string and returns its buffer. Appending through that buffer
    // edits the value, so 5 followed by "00" gives "500".
    kkchar& buffer = filled.bytes();
    EXPECT_EQ(filled.type(), string_type);
    buffer.append("00", 2);
    EXPECT_STREQ(filled.text(), "500");
}

TEST(KkvalArithmetic, AddAndMultiplyFollowTheSumOfTypeCodes) {
    struct Case {
        kkval a, b;
        bool multiply;
        std::uint16_t type;
        std::string text;
    } cases[] = {
        {kkval("12"), kkval("3"), false, integer_type, "15"},
        {kkval("x"), kkval(7), false, integer_type, "7"},
        {kkval(7), kkval("x"), false, integer_type, "7"},
        {kkval("2.5"), kkval(1.5), false, real_type, "4"},
        {kkval(2), kkval(0.25), false, real_type, "2.25"},
        {kkval(true), kkval(true), false, integer_type, "2"},
        {kkval("2.5"), kkval(2), false, integer_type, "4"},  // the integer form of "2.5" is 2
        {kkval(object), kkval(1), false, object_type, ""},
        {kkval(1), kkval(object), false, integer_type, "1"},
        {kkval("1"), kkval(object), false, string_type, "1"},
        {kkval(std::int64_t{4294967296}), kkval(1073741824), false, integer_type, "5368709120"},
        {kkval("6"), kkval("7"), true, integer_type, "42"},
        {kkval(1.5), kkval("4"), true, real_type, "6"},
        {kkval(65536), kkval(65536), true, integer_type, "4294967296"},
        {kkval(object), kkval(2.0), true, object_type, ""},
    };
    for (Case& c : cases) {
        std::string label = std::string(c.a.text()) + (c.multiply ? " * " : " + ") + c.b.text();
        if (c.multiply)
            c.a.multiply(c.b);
        else
            c.a.add(c.b);
        EXPECT_EQ(c.a.type(), c.type) << label;
        if (c.type == object_type)
            EXPECT_EQ(c.a.as_object(), object) << label;
        else
            EXPECT_STREQ(c.a.text(), c.text.c_str()) << label;
    }

    kkval doubled(21);
    // Adding a value to itself must read the operand before overwriting it: 21 + 21 = 42.
    doubled.add(doubled);
    EXPECT_EQ(doubled.as_int(), 42);

    kkval counter("41");
    // increment turns the numeric string "41" into the integer 42.
    counter.increment();
    EXPECT_EQ(counter.type(), integer_type);
    EXPECT_EQ(counter.as_int(), 42);
}

TEST(KkvalArithmetic, OrderingFollowsTheSumOfTypeCodes) {
    enum { lt, le, gt };
    struct Case {
        kkval a, b;
        int op;
        std::uint16_t type;
        std::int64_t expected;
    } cases[] = {
        {kkval("10"), kkval("9"), lt, byte_type, 0},  // numbers, not texts
        {kkval(9), kkval(10), lt, byte_type, 1},
        {kkval(3), kkval(3), lt, byte_type, 0},
        {kkval(3), kkval(3), le, byte_type, 1},
        {kkval("2.5"), kkval(2), le, byte_type, 1},    // integer forms: 2 <= 2
        {kkval("2.5"), kkval(2.6), lt, byte_type, 1},  // real forms
        {kkval(2.5), kkval("2.25"), gt, byte_type, 1},
        {kkval(std::int64_t{5368709120}), kkval(1), gt, byte_type, 1},
        {kkval(object), kkval(1), gt, integer_type, 0},
        {kkval(1), kkval(object), lt, integer_type, 0},
    };
    for (const Case& c : cases) {
        kkval r = c.op == lt ? kkval::less(c.a, c.b)
                  : c.op == le ? kkval::less_equal(c.a, c.b)
                               : kkval::greater(c.a, c.b);
        EXPECT_EQ(r.type(), c.type) << c.a.text() << " op " << c.op << " " << c.b.text();
        EXPECT_EQ(r.as_int(), c.expected) << c.a.text() << " op " << c.op << " " << c.b.text();
    }
}

TEST(KkvalText, ConcatLeftAndErasePrefix) {
    kkval v(12);
    // concat turns the value into text first, so 12 followed by 3.5 gives "123.5". Concatenating
    // the value with itself doubles it.
    v.concat(kkval(3.5));
    EXPECT_EQ(v.type(), string_type);
    EXPECT_STREQ(v.text(), "123.5");
    v.concat("!");
    v.concat(v);
    EXPECT_STREQ(v.text(), "123.5!123.5!");

    struct LeftCase {
        int n;
        std::string expected;
    } lefts[] = {{3, "abc"}, {0, ""}, {-1, ""}, {10, "abcdef"}, {6, "abcdef"}};
    for (const LeftCase& c : lefts) {
        kkval out(99);
        out.left(kkval("abcdef"), c.n);
        EXPECT_EQ(out.type(), string_type);
        EXPECT_STREQ(out.text(), c.expected.c_str()) << c.n;
        kkval self("abcdef");
        self.left(self, c.n);
        EXPECT_STREQ(self.text(), c.expected.c_str()) << "self " << c.n;
    }
    kkval digits;
    digits.left(kkval(12345), 2);
    EXPECT_STREQ(digits.text(), "12");

    struct EraseCase {
        int n;
        std::string expected;
    } erases[] = {{2, "cdef"}, {6, ""}, {7, "abcdef"}, {0, "abcdef"}, {-2, "abcdef"}};
    for (const EraseCase& c : erases) {
        kkval e("abcdef");
        e.erase_prefix(c.n);
        EXPECT_STREQ(e.text(), c.expected.c_str()) << c.n;
    }
}

TEST(KkvalText, FindRfindAndCompare) {
    kkval path("C:\\dir\\file.txt");
    // find returns a byte index or -1. Starting at 3 skips the backslash at 2 and finds the one at
    // 6. A number is searched through its text, so 3 is found at index 2 of "1234".
    EXPECT_EQ(path.find(kkval('\\'), 0), 2);
    EXPECT_EQ(path.find(kkval('\\'), 3), 6);
    EXPECT_EQ(path.find(kkval("dir"), 0), 3);
    EXPECT_EQ(path.find(kkval("dir"), 4), -1);
    EXPECT_EQ(path.rfind(kkval('\\')), 6);
    EXPECT_EQ(path.rfind(kkval(".")), 11);
    EXPECT_EQ(path.rfind(kkval("zip")), -1);
    EXPECT_EQ(kkval(1234).find(kkval(3), 0), 2);

    struct Case {
        kkval a, b;
        int sign;
    } cases[] = {
        {kkval(10), kkval(9), -1},       {kkval("ab"), kkval("ab"), 0}, {kkval(""), kkval("a"), -1},
        {kkval(2.0), kkval("2"), 0},     {kkval("a"), kkval("B"), 1},   {kkval(true), kkval(1), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sign(c.a.compare(c.b)), c.sign) << c.a.text() << " vs " << c.b.text();
}

TEST(KkvalText, ReplaceChoosesTheFormByTheLengths) {
    struct Case {
        const char* text;
        kkval from, to;
        const char* expected;
    } cases[] = {
        {"a/b/c", kkval('/'), kkval('\\'), "a\\b\\c"},
        {"a/b/c", kkval('/'), kkval("::"), "a::b::c"},
        {"a/b/c", kkval('/'), kkval(""), "abc"},
        {"a%20b%20", kkval("%20"), kkval(' '), "a b "},
        {"abab", kkval("ab"), kkval("xyz"), "xyzxyz"},
        {"abc", kkval(""), kkval("x"), "abc"},
        {"1.5 and 1.5", kkval(1.5), kkval(2), "2 and 2"},
    };
    for (Case& c : cases) {
        kkval v(c.text);
        v.replace(c.from, c.to);
        EXPECT_STREQ(v.text(), c.expected) << c.text;
    }
    kkval number(1212);
    // A number is replaced as text and the result stays a string: "1212" becomes "33".
    number.replace(kkval(12), kkval(3));
    EXPECT_EQ(number.type(), string_type);
    EXPECT_STREQ(number.text(), "33");
}

TEST(KkvalText, LengthGrowAndLower) {
    kkval v(42);
    // grow turns 42 into the string "42" and adds 2 bytes, giving a length of 4. set_length
    // shortens the text, and a negative length leaves it as it is.
    v.grow(2);
    EXPECT_EQ(v.type(), string_type);
    EXPECT_EQ(v.length(), 4);
    v.set_length(1);
    EXPECT_STREQ(v.text(), "4");
    v.set_length(-1);
    EXPECT_STREQ(v.text(), "4");

    kkval name("README.TXT Caf\xC3\x89 \xC9");
    name.to_lower();
    // When text is not UTF-8, the expected string shows some high bytes lowered as single-byte
    // capitals too.
    if (text_is_utf8)  // only ASCII letters change: the bytes of UTF-8 sequences stay
        EXPECT_STREQ(name.text(), "readme.txt caf\xC3\x89 \xC9");
    else
        EXPECT_STREQ(name.text(), "readme.txt caf\xE3\x89 \xE9");
}

TEST(KkvalLocale, NumberTextsIgnoreTheNumericLocale) {
    // Tries common names for locales that use a decimal comma and skips the test when none is
    // installed.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    for (const char* name : names)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    kkval sum("2.5");
    sum.add(kkval(0.25));
    // The text is copied out before LC_NUMERIC goes back to "C", so the check sees the text made
    // under the comma locale and later tests run under "C".
    std::string text = sum.text();
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "2.75");
}

}  // namespace
}  // namespace brevano
