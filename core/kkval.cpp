/*
 * A tagged value that is a byte string, a signed byte, a 64-bit integer, a real or an untyped
 * object pointer, converted on demand between these forms. Text operations first make the value a
 * string through to_string(). Reads such as text(), find() and compare() call render() instead,
 * which writes the textual form of a non-string payload into text_ without changing the type, even
 * on a const value. Numeric operations choose integer or real arithmetic from the pair of type
 * codes, and integer arithmetic wraps instead of overflowing. Number texts are parsed here with
 * from_chars, not the C library.
 */
#include "core/kkval.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text_encoding.h"

namespace brevano {

namespace {

// Number texts are read by fixed rules, independent of the C library's
// locale: "2.5" is two and a half everywhere.

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Leading white space, an optional sign, then decimal digits up to the first
// other byte; no digits read as 0 and overflow wraps.
std::int64_t parse_decimal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Digits accumulate unsigned so that overflow wraps rather than being undefined. Example: "
    // -12ab" skips the space, takes the sign, reads 12, stops at 'a' and gives -12.
    std::uint64_t value = 0;
    for (; i < s.size() && is_digit(s[i]); ++i)
        value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
    // Negating in unsigned arithmetic means that even "-9223372036854775808" lands on the int64
    // minimum.
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

// Whether a number that does not fit a double is too large (rather than too
// small), judged from the position of its first significant digit and its
// exponent. digit_bits is 1 for decimal text (powers of ten), 4 for
// hexadecimal text (powers of two).
bool overflows(std::string_view s, int digit_bits) {
    auto digit = digit_bits == 4 ? is_hex_digit : is_digit;
    std::int64_t scale = 0;
    std::size_t i = 0;
    bool significant = false;
    // Each significant digit before the point raises the scale by digit_bits; leading zeros add
    // nothing.
    for (; i < s.size() && digit(s[i]); ++i)
        if (significant || s[i] != '0') {
            significant = true;
            scale += digit_bits;
        }
    // After the point only zeros ahead of the first significant digit count, each lowering the
    // scale.
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && digit(s[i]); ++i)
            if (!significant) {
                if (s[i] != '0') significant = true;
                else scale -= digit_bits;
            }
    // In hexadecimal text 'e' is a digit consumed above, so only 'p' reaches this exponent test.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'p' || s[i] == 'P')) {
        // At most 12 bytes are read, so the exponent's digits cannot overflow parse_decimal.
        // Examples: "1e400" gives 1 + 400 > 0 (too large), "0.001e-400" gives -2 - 400 (too
        // small).
        std::int64_t exponent = parse_decimal(s.substr(i + 1, 12));
        scale += exponent;
    }
    return scale > 0;
}

// The strtod rule: white space, sign, then a decimal or 0x-hexadecimal
// number with fraction and exponent, or inf / nan; no number gives 0.0.
double parse_real(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string_view rest = s.substr(i);
    auto format = std::chars_format::general;
    int digit_bits = 1;
    // from_chars accepts neither white space, a '+' nor a 0x prefix, so these are removed here.
    // The prefix is removed only when a hex digit, or a point and a hex digit, follows; "0x" or
    // "0xg" then parse as the 0 before the x.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        (is_hex_digit(rest[2]) || (rest[2] == '.' && rest.size() > 3 && is_hex_digit(rest[3])))) {
        rest.remove_prefix(2);
        format = std::chars_format::hex;
        digit_bits = 4;
    }
    double value = 0.0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
    // On an error from_chars leaves value unchanged, so for out-of-range text overflows() picks
    // HUGE_VAL or 0.0; text with no number gives 0.0.
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(rest, digit_bits) ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    // The sign is applied after parsing, so "-1e400" gives -HUGE_VAL.
    return negative ? -value : value;
}

// Truncation toward zero; a value beyond the integer's range saturates and
// not-a-number reads as 0, where a bare cast would be undefined.
std::int64_t truncate(double x) {
    // 2^63 is exact as a double while the int64 maximum is not. Example: 1e19 saturates to the
    // maximum, and -2^63 itself still converts exactly.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(x)) return 0;
    if (x >= limit) return std::numeric_limits<std::int64_t>::max();
    if (x < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

std::int64_t wrapping_add(std::int64_t a, std::int64_t b) {
    // Unsigned addition wraps: the int64 maximum plus 1 gives the minimum.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t wrapping_multiply(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

void* object_from(std::int64_t i) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(i)); }

std::int64_t integer_from(void* p) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)); }

// The class of a pair of operands from the sum of their type codes.
enum class pair_kind { integer, real, none };

pair_kind classify(std::uint16_t a, std::uint16_t b) {
    // For a pair of type codes summing to 47 or more, combine() leaves x unchanged and the
    // comparisons answer 0.
    int sum = a + b;
    if (sum >= 47) return pair_kind::none;  // an object is involved
    return sum < 23 ? pair_kind::integer : pair_kind::real;
}

// add() and multiply(): x becomes the operation on the integer forms (an
// integer) or on the real forms (a real) of x and v.
template <class IntegerOp, class RealOp>
void combine(kkval& x, const kkval& v, IntegerOp integer_op, RealOp real_op) {
    switch (classify(x.type(), v.type())) {
    // Both operands are read before x is assigned, so x.add(x) doubles x.
    case pair_kind::integer: x = integer_op(x.as_int(), v.as_int()); break;
    case pair_kind::real: x = real_op(x.as_real(), v.as_real()); break;
    case pair_kind::none: break;
    }
}

}  // namespace

// A string copies its bytes; other types copy only the payload, not the source's rendered text.
kkval::kkval(const kkval& v) : type_(v.type_) {
    if (type_ == type_string)
        text_.assign(v.text_);
    else
        payload_ = v.payload_;
}

kkval::kkval(kkval&& v) noexcept { take(v); }

kkval::kkval(char c) : type_(type_string) { text_.push_back(c); }

kkval::kkval(const char* text) : type_(type_string) { text_.assign(text); }

kkval& kkval::operator=(const kkval& v) {
    // The early return keeps text_ from being assigned from itself.
    if (&v == this) return *this;
    type_ = v.type_;
    if (type_ == type_string)
        text_.assign(v.text_);
    else
        payload_ = v.payload_;
    return *this;
}

kkval& kkval::operator=(kkval&& v) noexcept {
    take(v);
    return *this;
}

kkval& kkval::operator=(double x) {
    type_ = type_real;
    payload_.real = x;
    return *this;
}

kkval& kkval::operator=(bool b) { return *this = static_cast<signed char>(b ? 1 : 0); }

kkval& kkval::operator=(signed char b) {
    type_ = type_byte;
    payload_.byte = b;
    return *this;
}

// Values above 127 become negative bytes: 200 is stored as -56.
kkval& kkval::operator=(unsigned char b) { return *this = static_cast<signed char>(b); }

kkval& kkval::operator=(char c) {
    type_ = type_string;
    // Truncating instead of reallocating lets the one-character text reuse the existing buffer.
    text_.set_length(0);
    text_.push_back(c);
    return *this;
}

kkval& kkval::operator=(const char* text) {
    type_ = type_string;
    text_.assign(text);
    return *this;
}

kkval& kkval::operator=(void* object) {
    type_ = type_object;
    payload_.object = object;
    return *this;
}

void kkval::set_integer(std::int64_t i) {
    type_ = type_integer;
    payload_.integer = i;
}

// A string adopts v's buffer, leaving v's text empty; v keeps its type, so a moved-from string
// reads as the empty string.
void kkval::take(kkval& v) noexcept {
    if (&v == this) return;
    type_ = v.type_;
    if (type_ == type_string)
        text_.take(v.text_);
    else
        payload_ = v.payload_;
}

// When v is this value, its own payload is rendered in place; otherwise v's rendering is copied.
// The type is set last because render() reads it.
void kkval::set_text(const kkval& v) {
    if (&v != this) {
        v.render();
        text_.assign(v.text_);
    } else {
        render();
    }
    type_ = type_string;
}

// Strings and unknown types leave text_ as it is; every other type rewrites text_ on each call
// from the current payload.
void kkval::render() const {
    switch (type_) {
    case type_byte: text_.format_int(payload_.byte); break;
    case type_integer: text_.format_int(payload_.integer); break;
    case type_real: text_.format_real(payload_.real); break;
    case type_object: text_.format_pointer(payload_.object); break;
    default: break;
    }
}

// The pointer points into text_ and may not survive a later change or rendering of this value.
const char* kkval::text() const {
    render();
    return text_.c_str();
}

bool kkval::as_bool() const {
    switch (type_) {
    // A string is true only when its leading decimal integer is nonzero: "0.5" and "yes" are
    // false, "2x" is true.
    case type_string: return parse_decimal(text_.view()) != 0;
    case type_byte: return payload_.byte != 0;
    case type_integer: return payload_.integer != 0;
    case type_real: return payload_.real != 0.0;
    case type_object: return payload_.object != nullptr;
    default: return false;
    }
}

std::int64_t kkval::as_int() const {
    switch (type_) {
    case type_string: return parse_decimal(text_.view());
    case type_byte: return payload_.byte;
    case type_integer: return payload_.integer;
    case type_real: return truncate(payload_.real);
    case type_object: return integer_from(payload_.object);
    default: return 0;
    }
}

double kkval::as_real() const {
    switch (type_) {
    case type_string: return parse_real(text_.view());
    case type_byte: return payload_.byte;
    case type_integer: return static_cast<double>(payload_.integer);
    case type_real: return payload_.real;
    case type_object: return static_cast<double>(integer_from(payload_.object));
    default: return 0.0;
    }
}

void* kkval::as_object() const {
    switch (type_) {
    // A byte never yields a pointer; strings and other numbers go through as_int(), so the text
    // "0" gives null.
    case type_byte: return nullptr;
    case type_object: return payload_.object;
    default: return object_from(as_int());
    }
}

char kkval::as_char() const {
    // A byte gives '1' or '0', not its digits: byte 5 gives '1'. Otherwise the first byte of the
    // text is used (42 gives '4'), or NUL when the text is empty.
    if (type_ == type_byte) return payload_.byte != 0 ? '1' : '0';
    render();
    return text_.empty() ? '\0' : text_.data()[0];
}

void kkval::convert(std::uint16_t target) {
    // Only string, integer and real are targets; any other leaves the value unchanged. The payload
    // is computed while type_ still holds the old type: real 2.9 becomes integer 2, string "3.5"
    // becomes real 3.5.
    if (target == type_) return;
    switch (target) {
    case type_string: render(); break;
    case type_integer: payload_.integer = as_int(); break;
    case type_real: payload_.real = as_real(); break;
    default: return;
    }
    type_ = target;
}

void kkval::to_string() { convert(type_string); }

kkchar& kkval::bytes() {
    to_string();
    return text_;
}

void kkval::add(const kkval& v) {
    combine(*this, v, wrapping_add, [](double a, double b) { return a + b; });
}

void kkval::multiply(const kkval& v) {
    combine(*this, v, wrapping_multiply, [](double a, double b) { return a * b; });
}

void kkval::increment() {
    // "41" becomes 42; a text with no leading digits becomes 1.
    convert(type_integer);
    payload_.integer = wrapping_add(payload_.integer, 1);
}

namespace {

template <class Order>
kkval ordered(const kkval& a, const kkval& b, Order order, pair_kind kind) {
    switch (kind) {
    case pair_kind::integer: return kkval(order(a.as_int(), b.as_int()));
    case pair_kind::real: return kkval(order(a.as_real(), b.as_real()));
    default: return kkval(0);
    }
}

}  // namespace

kkval kkval::less(const kkval& a, const kkval& b) {
    return ordered(a, b, [](auto x, auto y) { return x < y; }, classify(a.type_, b.type_));
}

kkval kkval::less_equal(const kkval& a, const kkval& b) {
    return ordered(a, b, [](auto x, auto y) { return x <= y; }, classify(a.type_, b.type_));
}

kkval kkval::greater(const kkval& a, const kkval& b) {
    return ordered(a, b, [](auto x, auto y) { return x > y; }, classify(a.type_, b.type_));
}

void kkval::concat(const kkval& v) {
    // v is only rendered, never converted: "n=" joined with the integer 5 gives "n=5", and v
    // remains an integer.
    to_string();
    v.render();
    text_.append(v.text_);
}

void kkval::concat(const char* text) {
    to_string();
    text_.append(text);
}

void kkval::left(const kkval& v, int n) {
    if (&v == this) {
        to_string();
        // Truncation only: a longer n leaves the text as is, while n of zero or less empties it.
        if (n < text_.length()) text_.set_length(n <= 0 ? 0 : n);
        return;
    }
    v.render();
    // Example: left(v, 3) of the integer 12345 gives "123"; a negative n gives the empty string.
    int keep = n < v.text_.length() ? n : v.text_.length();
    type_ = type_string;
    text_.set_length(0);
    if (keep > 0) text_.append(v.text_.data(), keep);
}

int kkval::find(const kkval& v, int from) const {
    render();
    v.render();
    // A one-byte needle uses find_char; either path answers -1 when nothing is found.
    if (v.text_.length() == 1) return text_.find_char(v.text_.data()[0], from);
    return text_.find(v.text_, from);
}

int kkval::rfind(const kkval& v) const {
    render();
    v.render();
    return text_.rfind(v.text_);
}

int kkval::compare(const kkval& v) const {
    render();
    v.render();
    // Both sides compare by their textual forms, never numerically.
    return text_.compare(v.text_);
}

void kkval::replace(const kkval& from, const kkval& to) {
    to_string();
    from.render();
    to.render();
    const kkchar& a = from.text_;
    const kkchar& b = to.text_;
    // An empty pattern changes nothing, though this value has already become a string.
    if (a.length() == 0) return;
    // The kkchar overload is chosen by whether each side is a single byte.
    if (a.length() == 1 && b.length() == 1)
        text_.replace_char(a.data()[0], b.data()[0]);
    else if (a.length() == 1)
        text_.replace(a.data()[0], b);
    else if (b.length() == 1)
        text_.replace(a, b.data()[0]);
    else
        text_.replace(a, b);
}

void kkval::erase_prefix(int n) {
    to_string();
    int length = text_.length();
    // An n outside 1..length changes nothing. The ranges overlap, hence memmove: "abcdef" with n 2
    // becomes "cdef".
    if (n <= 0 || n > length) return;
    std::memmove(text_.data(), text_.data() + n, static_cast<std::size_t>(length - n));
    text_.set_length(length - n);
}

void kkval::grow(int n) {
    to_string();
    // The check keeps length plus n from overflowing int; the added bytes are not cleared.
    if (n > 0 && n <= std::numeric_limits<int>::max() - text_.length())
        text_.set_length(text_.length() + n);
}

void kkval::set_length(int n) {
    to_string();
    text_.set_length(n);
}

void kkval::to_lower() {
    to_string();
    lower_case_bytes(text_.data(), text_.length());
}

}  // namespace brevano
