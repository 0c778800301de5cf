/*
 * Implements kkchar, a byte string on a realloc'd buffer with 32-bit length and capacity,
 * unterminated except for the byte c_str() writes past the end. A length past INT_MAX aborts, and
 * a failed allocation throws std::bad_alloc. Whole-string rewrites count their result first, then
 * fill a buffer sized once through rebuild(). Appends that may read their own buffer check owns()
 * and reread it after growth. HTML escaping keeps well-formed UTF-8 sequences when text_is_utf8 is
 * set and writes other high bytes as decimal references.
 */
#include "core/kkchar.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <cstring>
#include <functional>

#include "platform/text_encoding.h"

namespace brevano {

namespace {

// A length beyond the 32-bit counts cannot be absorbed without losing text
// silently, so it ends the process.
[[noreturn]] void out_of_memory() { std::abort(); }

// Running out of memory is reported as operator new reports it, so that a
// reader that can fail cleanly catches it; the buffer stays as it was.
char* reallocate(char* buffer, int capacity) {
    char* p = static_cast<char*>(std::realloc(buffer, static_cast<std::size_t>(capacity)));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// The growth rule for a buffer that must hold n bytes.
int capacity_for(std::int64_t n) {
    // For 100 bytes this gives 100 + 6 + 2 = 108; the sum is taken in 64 bits and clamped, so it
    // never wraps.
    std::int64_t c = n + n / 16 + 2;
    return c > INT_MAX ? INT_MAX : static_cast<int>(c);
}

// A length computed in 64 bits, checked to fit the 32-bit counts.
int checked_length(std::int64_t n) {
    if (n > INT_MAX) out_of_memory();
    return static_cast<int>(n);
}

// Length of the well-formed UTF-8 multi-byte sequence at p (2 to 4), or 0.
int utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
    auto continuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    std::ptrdiff_t left = end - p;
    unsigned char c = p[0];
    // C0 and C1 are left out, since every two-byte form starting with them is overlong; a lead
    // byte with too few bytes left gives 0.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && continuation(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3) return 0;
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        unsigned char high = c == 0xED ? 0x9F : 0xBF;  // no surrogates
        return p[1] >= low && p[1] <= high && continuation(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4) return 0;
        unsigned char low = c == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        unsigned char high = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return p[1] >= low && p[1] <= high && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// The entity html_escape() writes for a markup character, or null.
const char* named_entity(unsigned char c) {
    switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

// The bytes html_escape() adds for one byte that is not part of a kept
// multi-byte sequence: a named entity, or a three-digit reference from 128 up.
int escape_extra(unsigned char c) {
    // The entity replaces the byte, hence the minus one: "&amp;" adds 4. A high byte becomes six
    // bytes such as "&#200;", adding 5; every other byte adds nothing.
    if (const char* entity = named_entity(c)) return static_cast<int>(std::strlen(entity)) - 1;
    return c >= 128 ? 5 : 0;
}

// Length of a character kept as it is at p: 1, or 2 to 4 for a UTF-8 sequence.
int kept_sequence_length(const unsigned char* p, const unsigned char* end) {
    // Without UTF-8, every byte stands alone, so each high byte is escaped; a malformed sequence
    // likewise falls back to its first byte alone.
    if (!text_is_utf8 || p[0] < 0x80) return 1;
    int n = utf8_sequence_length(p, end);
    return n == 0 ? 1 : n;
}

// Replaces the contents of s by n bytes that fill(out) writes into a new
// buffer, sized once; the old bytes stay readable until fill returns.
template <class Fill>
void rebuild(kkchar& s, std::int64_t n, Fill fill) {
    // The old buffer is freed only by take(), after fill has read it; with n of 0, fill is skipped
    // and s ends empty.
    kkchar out;
    out.reset(checked_length(n));
    if (out.length() > 0) fill(out.data());
    s.take(out);
}

// How many bytes html_escape() adds to n bytes of text.
std::int64_t html_escape_extra(const char* text, int n) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + n;
    std::int64_t extra = 0;
    while (p < end) {
        if (*p < 0x80 && *p != '"' && *p != '&' && *p != '<' && *p != '>') {
            ++p;  // most text is plain ASCII
            continue;
        }
        int kept = kept_sequence_length(p, end);
        if (kept == 1) extra += escape_extra(*p);
        p += kept;
    }
    return extra;
}

// Writes the escaped form of n bytes of text at w, which has room for it.
void write_html_escaped(const char* text, int n, char* w) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + n;
    while (p < end) {
        int kept = kept_sequence_length(p, end);
        unsigned char c = *p;
        if (kept > 1 || escape_extra(c) == 0) {
            std::memcpy(w, p, static_cast<std::size_t>(kept));
            w += kept;
            p += kept;
            continue;
        }
        // Otherwise a high byte is written as three decimal digits, hundreds first: 200 gives
        // &#200;.
        if (const char* entity = named_entity(c)) {
            std::size_t len = std::strlen(entity);
            std::memcpy(w, entity, len);
            w += len;
        } else {
            *w++ = '&';
            *w++ = '#';
            *w++ = static_cast<char>('0' + c / 100);
            *w++ = static_cast<char>('0' + c / 10 % 10);
            *w++ = static_cast<char>('0' + c % 10);
            *w++ = ';';
        }
        ++p;
    }
}

}  // namespace

kkchar::~kkchar() { std::free(data_); }

void kkchar::adopt(char* buffer, int capacity, int length) {
    std::free(data_);
    data_ = buffer;
    capacity_ = capacity;
    length_ = length;
}

// std::less gives a total order even for pointers into other buffers, where < would be
// unspecified. The range covers the whole capacity, not just the length.
bool kkchar::owns(const char* p) const {
    std::less<const char*> before;
    return data_ != nullptr && !before(p, data_) && before(p, data_ + capacity_);
}

void kkchar::grow_to(int n) {
    int capacity = capacity_for(n);
    data_ = reallocate(data_, capacity);
    capacity_ = capacity;
}

void kkchar::take(kkchar& other) noexcept {
    if (&other == this) return;
    adopt(other.data_, other.capacity_, other.length_);
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.length_ = 0;
}

// The new bytes are left uninitialised with the length already n, for callers to fill; a length of
// 0 or less frees the buffer.
void kkchar::reset(int n) {
    if (n <= 0) {
        adopt(nullptr, 0, 0);
        return;
    }
    int capacity = capacity_for(n);
    adopt(reallocate(nullptr, capacity), capacity, n);
}

void kkchar::set_length(int n) {
    if (n < 0 || n == length_) return;
    if (n > capacity_) grow_to(n);
    length_ = n;
}

void kkchar::push_back(char b) {
    if (data_ == nullptr) {
        data_ = reallocate(nullptr, 3);
        capacity_ = 3;
    } else if (length_ >= capacity_) {
        // An empty string starts with 3 bytes; at length 32 the buffer grows to 32 + 2 + 3 = 37.
        std::int64_t wanted = std::int64_t{length_} + length_ / 16 + 3;
        if (wanted > INT_MAX) out_of_memory();
        int capacity = static_cast<int>(wanted);
        data_ = reallocate(data_, capacity);
        capacity_ = capacity;
    }
    data_[length_++] = b;
}

const char* kkchar::c_str() {
    // The terminator goes into spare capacity and is not counted, so the pointer reads as C text
    // until the next change. An empty string gets a buffer here, so the result is never null.
    push_back('\0');
    --length_;
    return data_;
}

void kkchar::assign(const char* text) {
    if (text == nullptr) {
        reset(0);
        return;
    }
    std::size_t n = std::strlen(text);
    if (n == 0) {
        reset(0);
        return;
    }
    if (owns(text)) {
        kkchar copy(text);  // the text lives in the buffer reset() frees
        take(copy);
        return;
    }
    reset(checked_length(static_cast<std::int64_t>(n)));
    std::memcpy(data_, text, n);
}

void kkchar::assign(const kkchar& other) {
    if (&other == this) return;
    reset(other.length_);
    if (other.length_ > 0) std::memcpy(data_, other.data_, static_cast<std::size_t>(other.length_));
}

void kkchar::append(const char* text) {
    if (text == nullptr) return;
    append(text, checked_length(static_cast<std::int64_t>(std::strlen(text))));
}

void kkchar::append_growing(const char* bytes, int n) {
    if (bytes == nullptr || n <= 0) return;
    int old_length = length_;
    if (owns(bytes)) {
        // Appending part of this string: the buffer may move while growing.
        std::ptrdiff_t offset = bytes - data_;
        // The offset, not the pointer, survives the move; memmove is used because source and
        // destination lie in one buffer.
        set_length(checked_length(std::int64_t{old_length} + n));
        std::memmove(data_ + old_length, data_ + offset, static_cast<std::size_t>(n));
        return;
    }
    set_length(checked_length(std::int64_t{old_length} + n));
    std::memcpy(data_ + old_length, bytes, static_cast<std::size_t>(n));
}

void kkchar::append(const kkchar& other) { append(other.data_, other.length_); }

int kkchar::find(const kkchar& needle, int from) const {
    // With 10 bytes, a 3-byte needle and from = 8, only 2 bytes remain, so the answer is -1
    // without a search; an empty needle also answers -1.
    if (from < 0 || from >= length_ || needle.length_ == 0 || needle.length_ > length_ - from)
        return -1;
    std::size_t at = view().find(needle.view(), static_cast<std::size_t>(from));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int kkchar::rfind(const kkchar& needle) const {
    if (needle.length_ == 0 || needle.length_ > length_) return -1;
    std::size_t at = view().rfind(needle.view());
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int kkchar::find_char(char b, int from) const {
    if (from < 0 || from >= length_) return -1;
    const void* at = std::memchr(data_ + from, static_cast<unsigned char>(b),
                                 static_cast<std::size_t>(length_ - from));
    return at == nullptr ? -1 : static_cast<int>(static_cast<const char*>(at) - data_);
}

int kkchar::compare(const kkchar& other) const {
    // An empty string may have no buffer; the length difference puts it before any nonempty one
    // and makes two empty strings equal.
    if (length_ == 0 || other.length_ == 0) return length_ - other.length_;
    const auto* a = reinterpret_cast<const unsigned char*>(data_);
    const auto* b = reinterpret_cast<const unsigned char*>(other.data_);
    int n = std::min(length_, other.length_);
    // Bytes compare unsigned, so any byte from 128 up sorts after ASCII. "abc" against "abd"
    // answers 'c' - 'd' = -1, and "ab" against "abc" answers 2 - 3 = -1.
    auto [pa, pb] = std::mismatch(a, a + n, b);
    if (pa != a + n) return int{*pa} - int{*pb};
    return length_ - other.length_;
}

void kkchar::replace_char(char a, char b) {
    if (length_ > 0) std::replace(data_, data_ + length_, a, b);
}

void kkchar::replace(char a, const kkchar& r) {
    if (length_ == 0) return;
    std::int64_t count = std::count(data_, data_ + length_, a);
    if (count == 0) return;
    if (r.length_ == 1) {
        replace_char(a, r.data_[0]);
        return;
    }
    // With an empty r, every a is dropped. One CR in 3 bytes replaced by "&#13;" gives 3 + 1 * 4 =
    // 7.
    rebuild(*this, length_ + count * (r.length_ - 1), [&](char* w) {
        for (int i = 0; i < length_; ++i) {
            if (data_[i] != a) {
                *w++ = data_[i];
            } else if (r.length_ > 0) {
                std::memcpy(w, r.data_, static_cast<std::size_t>(r.length_));
                w += r.length_;
            }
        }
    });
}

void kkchar::replace(const kkchar& needle, char b) {
    if (needle.length_ == 0 || needle.length_ > length_) return;
    if (&needle == this) {
        reset(1);
        data_[0] = b;
        return;
    }
    std::string_view text = view();
    std::string_view pattern = needle.view();
    // The result is never longer, since the needle has at least one byte, so it is compacted in
    // place. Matches are taken left to right without overlap: "aaa" with needle "aa" and byte x
    // gives "xa".
    std::size_t read = 0;
    std::size_t write = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, read)) {
        std::memmove(data_ + write, data_ + read, at - read);
        write += at - read;
        data_[write++] = b;
        read = at + pattern.size();
    }
    // read is still 0 only when nothing matched, so the length stays as it was.
    if (read == 0) return;
    std::memmove(data_ + write, data_ + read, text.size() - read);
    length_ = static_cast<int>(write + text.size() - read);
}

void kkchar::replace(const kkchar& needle, const kkchar& r) {
    if (needle.length_ == 0 || needle.length_ > length_) return;
    if (r.length_ == 1) {
        replace(needle, r.data_[0]);
        return;
    }
    std::string_view text = view();
    std::string_view pattern = needle.view();
    std::int64_t count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size()))
        ++count;
    if (count == 0) return;
    // The views still point into the old buffer, which stays alive until the fill returns; an
    // empty r deletes each match.
    rebuild(*this, length_ + count * (std::int64_t{r.length_} - needle.length_), [&](char* w) {
        std::size_t read = 0;
        for (std::size_t at = text.find(pattern); at != std::string_view::npos;
             at = text.find(pattern, read)) {
            std::memcpy(w, data_ + read, at - read);
            w += at - read;
            if (r.length_ > 0) std::memcpy(w, r.data_, static_cast<std::size_t>(r.length_));
            w += r.length_;
            read = at + pattern.size();
        }
        std::memcpy(w, data_ + read, text.size() - read);
    });
}

void kkchar::format_int(std::int64_t i) {
    // 24 bytes hold any 64-bit value with its sign; setting the length to 0 keeps the buffer for
    // the digits.
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, i);
    set_length(0);
    append(text, static_cast<int>(result.ptr - text));
}

void kkchar::format_real(double x) {
    char text[48];
    int n = 0;
    double a = std::fabs(x);
    // The negated test also catches NaN; NaN, infinities and magnitudes below 1e-10 or above 1e18
    // all print 0.
    if (!(a >= 1e-10) || a > 1e18) {
        text[n++] = '0';
    } else {
        // Eight decimals below 100000 and three above, then trailing zeros are cut. 2.5 becomes
        // 2.50000000, then 2.5; 123456.75 becomes 123456.750, then 123456.75; 3.0 loses its point
        // as well, ending as 3.
        int decimals = a > 100000 ? 3 : 8;
        auto result =
            std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
        n = static_cast<int>(result.ptr - text);
        while (text[n - 1] == '0') --n;  // a '.' always precedes the decimals
        if (text[n - 1] == '.') --n;
    }
    set_length(0);
    append(text, n);
}

void kkchar::format_pointer(const void* p) {
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    auto result = std::to_chars(text + 2, text + sizeof text, reinterpret_cast<std::uintptr_t>(p), 16);
    set_length(0);
    append(text, static_cast<int>(result.ptr - text));
}

void kkchar::fix_line_ends() {
    if (length_ == 0) return;
    std::int64_t returns = std::count(data_, data_ + length_, '\r');
    std::int64_t feeds = std::count(data_, data_ + length_, '\n');
    if (returns == 0 && feeds == 0) return;
    // Every CR is dropped and every LF becomes CR LF, so CR LF, a lone LF and LF CR all end as one
    // CR LF, and a lone CR vanishes. "a\r\nb" keeps its 4 bytes: 4 - 1 + 1.
    rebuild(*this, length_ - returns + feeds, [&](char* w) {
        for (int i = 0; i < length_; ++i) {
            char c = data_[i];
            if (c == '\r') continue;
            if (c == '\n') *w++ = '\r';
            *w++ = c;
        }
    });
}

void kkchar::html_escape() {
    // The count comes first so the buffer is sized once: "a<b>" adds 3 for each of &lt; and &gt;,
    // giving 4 + 6 = 10 bytes.
    const std::int64_t extra = html_escape_extra(data_, length_);
    if (extra == 0) return;
    // old is read inside the fill while the new buffer is written; length_ there is still the old
    // length, since take() runs after the fill.
    const char* old = data_;
    rebuild(*this, length_ + extra, [&](char* w) { write_html_escaped(old, length_, w); });
}

void kkchar::append_html_escaped(const char* bytes, int n) {
    if (bytes == nullptr || n <= 0) return;
    const std::int64_t extra = html_escape_extra(bytes, n);
    const int old_length = length_;
    if (extra == 0) {
        append(bytes, n);
        return;
    }
    // the source may lie in this buffer, which can move while it grows
    const std::ptrdiff_t offset = owns(bytes) ? bytes - data_ : -1;
    set_length(checked_length(std::int64_t{old_length} + n + extra));
    if (offset >= 0) bytes = data_ + offset;
    write_html_escaped(bytes, n, data_ + old_length);
}

std::uint32_t kkchar::parse_hex() const {
    std::uint32_t value = 0;
    // Any byte outside 0-9, A-F and a-f makes the answer 0, as does an empty string. "1F" gives
    // 31, and past eight digits only the low 32 bits remain.
    for (int i = 0; i < length_; ++i) {
        char c = data_[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

int kkchar::multi_string_length(const char* p) {
    if (p == nullptr) return 0;
    // Strings follow one another, each ended by NUL, with an empty one closing the list; the
    // answer counts up to the last string's terminator. "ab\0c\0\0" gives 4: at is 2, then 3, then
    // 4, where the next byte is NUL; "\0\0" gives 0.
    std::size_t at = 0;
    for (;;) {
        at += std::strlen(p + at);
        if (p[at + 1] == '\0') return static_cast<int>(at);
        ++at;
    }
}

}  // namespace brevano
