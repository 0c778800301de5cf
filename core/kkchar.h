#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace brevano {

// A growable byte string. It holds bytes, not characters: it may contain NUL
// bytes and keeps no terminator except the one c_str() writes into the spare
// capacity. Positions and lengths are signed 32-bit counts; a search that
// finds nothing answers -1; bad arguments are absorbed, never reported.
class kkchar {
public:
    kkchar() = default;
    // A convenience for callers and tests: the same as assign(text).
    explicit kkchar(const char* text) { assign(text); }
    kkchar(const kkchar& other) { assign(other); }
    kkchar(kkchar&& other) noexcept { take(other); }
    kkchar& operator=(const kkchar& other) {
        assign(other);
        return *this;
    }
    kkchar& operator=(kkchar&& other) noexcept {
        take(other);
        return *this;
    }
    ~kkchar();

    // Ownership and size.
    void take(kkchar& other) noexcept;  // adopts other's buffer; other becomes empty
    void reset(int n);                  // fresh uninitialised buffer of length n; contents lost
    void set_length(int n);             // keeps contents; new bytes are not cleared
    void push_back(char b);
    const char* c_str();  // NUL-terminated, the NUL not counted in length()

    int length() const { return length_; }
    int capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }
    char* data() { return data_; }
    const char* data() const { return data_; }
    std::string_view view() const { return {data_, static_cast<std::size_t>(length_)}; }

    // Copying and appending.
    void assign(const char* text);  // null or "" leave an empty string with no buffer
    void assign(const kkchar& other);
    void append(const char* text);
    void append(const char* bytes, int n) {
        // short texts appended to a buffer with room, the common case,
        // take no call
        if (n > 0 && n <= capacity_ - length_ && bytes != nullptr) {
            std::memmove(data_ + length_, bytes, static_cast<std::size_t>(n));
            length_ += n;
            return;
        }
        append_growing(bytes, n);
    }
    void append(const kkchar& other);

    // Searching and comparing.
    int find(const kkchar& needle, int from) const;
    int rfind(const kkchar& needle) const;
    int find_char(char b, int from) const;
    int compare(const kkchar& other) const;  // only the sign is meaningful

    // Replacing, in place, non-overlapping occurrences from left to right.
    void replace_char(char a, char b);
    void replace(char a, const kkchar& r);
    void replace(const kkchar& needle, char b);
    void replace(const kkchar& needle, const kkchar& r);

    // Conversions: each makes this string the text of the value.
    void format_int(std::int64_t i);
    void format_real(double x);
    void format_pointer(const void* p);

    // Text operations.
    void fix_line_ends();  // every line end becomes CR LF; a lone CR is dropped
    void html_escape();
    // Appends n bytes of text escaped as html_escape() escapes.
    void append_html_escaped(const char* bytes, int n);
    std::uint32_t parse_hex() const;  // 0 for any byte that is not a hex digit

    // The length of a block of NUL-terminated strings ended by an empty one,
    // without the block's final NUL (a NUL b NUL NUL gives 3).
    static int multi_string_length(const char* p);

private:
    void append_growing(const char* bytes, int n);
    void grow_to(int n);                                  // capacity for n bytes, contents kept
    void adopt(char* buffer, int capacity, int length);  // frees the old buffer
    bool owns(const char* p) const;                      // p points into the buffer

    int capacity_ = 0;
    int length_ = 0;
    char* data_ = nullptr;
};

}  // namespace brevano
