#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/kkchar.h"

namespace brevano {

namespace kkval_detail {
// Integral types other than bool and the three char types, which have their
// own meanings (byte value, one-byte string).
template <class T>
constexpr bool is_integer_v = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                              !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
                              !std::is_same_v<T, unsigned char>;
}  // namespace kkval_detail

// The variant value that every setting, table entry and template variable is
// made of. It carries a type code and converts between text and numbers on
// demand. The integer is held in 64 bits (its type code is still 11) so that
// byte counts and totals beyond 4 GiB neither truncate nor wrap.
//
// Reading operations may refresh the text cache, so a value must not be read
// by two threads at once.
class kkval {
public:
    enum type_code : std::uint16_t {
        type_string = 2,
        type_byte = 5,
        type_integer = 11,
        type_real = 23,
        type_object = 101,
    };

    kkval() = default;  // the integer 0
    kkval(const kkval& v);
    kkval(kkval&& v) noexcept;  // as take(v)
    kkval(double x) : type_(type_real) { payload_.real = x; }
    kkval(bool b) : type_(type_byte) { payload_.byte = b ? 1 : 0; }
    kkval(signed char b) : type_(type_byte) { payload_.byte = b; }
    kkval(unsigned char b) : type_(type_byte) { payload_.byte = static_cast<signed char>(b); }
    kkval(char c);              // a one-byte string
    kkval(const char* text);    // a string; null gives the empty string
    kkval(void* object) : type_(type_object) { payload_.object = object; }
    // Without this a pointer to a const object would silently become a bool.
    kkval(const void*) = delete;
    template <class T, std::enable_if_t<kkval_detail::is_integer_v<T>, int> = 0>
    kkval(T i) : type_(type_integer) { payload_.integer = static_cast<std::int64_t>(i); }

    kkval& operator=(const kkval& v);
    kkval& operator=(kkval&& v) noexcept;  // as take(v)
    kkval& operator=(double x);
    kkval& operator=(bool b);
    kkval& operator=(signed char b);
    kkval& operator=(unsigned char b);
    kkval& operator=(char c);
    kkval& operator=(const char* text);
    kkval& operator=(void* object);
    kkval& operator=(const void*) = delete;
    template <class T, std::enable_if_t<kkval_detail::is_integer_v<T>, int> = 0>
    kkval& operator=(T i) {
        set_integer(static_cast<std::int64_t>(i));
        return *this;
    }

    // As copy-assignment, except that a string's buffer moves: v stays a
    // string but becomes empty.
    void take(kkval& v) noexcept;
    // This becomes a string equal to v's textual form.
    void set_text(const kkval& v);

    // Reading; the type never changes.
    std::uint16_t type() const { return type_; }
    void render() const;      // refreshes the text cache of a non-string
    const char* text() const;  // the NUL-terminated textual form
    int length() const {       // length of the textual form
        if (type_ != type_string) render();
        return text_.length();
    }
    // The textual form without a terminator: for reading, until the value
    // changes.
    std::string_view view() const {
        if (type_ != type_string) render();
        return text_.view();
    }
    bool as_bool() const;
    std::int64_t as_int() const;
    double as_real() const;  // the real form: a string by the strtod rule
    void* as_object() const;
    char as_char() const;

    // Conversion in place to type_string, type_integer or type_real; any
    // other target changes nothing.
    void convert(std::uint16_t target);
    // Converts to a string and hands out its buffer for direct filling or
    // reading; no NUL is guaranteed.
    kkchar& bytes();

    // Arithmetic by the sum of the two type codes: below 23 integer, up to 46
    // real, 47 or more (an object is involved) nothing happens.
    void add(const kkval& v);
    void multiply(const kkval& v);
    void increment();  // converts to integer, then adds 1

    // Ordering by the same sum rule: the byte 1 or 0, or the integer 0 when an
    // object is involved. Equality is tested with compare().
    static kkval less(const kkval& a, const kkval& b);
    static kkval less_equal(const kkval& a, const kkval& b);
    static kkval greater(const kkval& a, const kkval& b);

    // Text operations: arguments are used by their textual form; operations
    // that change this value first convert it to a string.
    void concat(const kkval& v);
    void concat(const char* text);
    void left(const kkval& v, int n);
    int find(const kkval& v, int from) const;
    int rfind(const kkval& v) const;
    int compare(const kkval& v) const;  // bytewise on the texts: 10 sorts before 9
    void replace(const kkval& from, const kkval& to);
    void erase_prefix(int n);
    void grow(int n);  // lengthens the text by n unfilled bytes
    void set_length(int n);
    void to_lower();  // ASCII letters only where text is UTF-8

private:
    void set_integer(std::int64_t i);
    void to_string();  // convert(type_string)

    std::uint16_t type_ = type_integer;
    union payload {
        std::int64_t integer = 0;
        signed char byte;
        void* object;
        double real;
    } payload_;
    mutable kkchar text_;  // the value of a string, else the last rendering
};

}  // namespace brevano
