#pragma once

// The name of a kkfile_node. The nodes a tree makes keep their texts in the
// tree's store (one block of many names, not a heap string each); a text set
// from outside (a node made alone, a copy) holds a buffer of its own. Either
// way the bytes end in a NUL, so text() reads as a C string, and a text can
// lose bytes at either end without moving. A name whose extension was split
// off keeps the extension's bytes after its own (hide_tail): its text() runs
// on into them, and is read with its length.

#include <cstdint>
#include <string_view>

namespace brevano {

class kkval;

class kkfile_text {
public:
    kkfile_text() = default;
    // Copies hold their own bytes, the hidden tail too: the store of the
    // original may go first.
    kkfile_text(const kkfile_text& t) { assign_with_tail(t); }
    kkfile_text(kkfile_text&& t) noexcept;
    kkfile_text& operator=(const kkfile_text& t);
    kkfile_text& operator=(kkfile_text&& t) noexcept;
    kkfile_text& operator=(std::string_view text);
    kkfile_text& operator=(const char* text);  // null gives the empty text
    kkfile_text& operator=(const kkval& v);    // its textual form
    ~kkfile_text() { release(); }

    const char* text() const { return data_; }
    int length() const { return static_cast<int>(length_); }
    std::string_view view() const { return std::string_view(data_, length_); }
    // Bytewise as unsigned bytes, then the shorter first, as kkval compares.
    int compare(const kkfile_text& t) const;

    // Drops the first n bytes (clamped to the length).
    void erase_prefix(int n);
    // Keeps the first n bytes, when n is shorter than the text.
    void set_length(int n);
    // Shows the first n bytes only, when n is shorter than the text, and
    // keeps the rest in place as its tail (a name's extension): no NUL is
    // written after them. Once only, and for a tail of up to 65,535 bytes;
    // false leaves the text as it was.
    bool hide_tail(int n);
    // The bytes hidden after the text, ending in the text's NUL.
    std::string_view tail() const { return std::string_view(data_ + length_, tail_); }

    // The text becomes the NUL-terminated bytes at stored, which someone
    // else (the tree's store) keeps for as long as the text is used.
    void point_to(const char* stored, std::size_t length);

private:
    void assign(std::string_view text);
    void assign_with_tail(const kkfile_text& t);
    void release();

    const char* data_ = "";
    std::uint32_t length_ = 0;
    bool owned_ = false;  // data_ is a buffer of this text's own
    std::uint16_t tail_ = 0;  // hidden bytes after length_, before the NUL
};

}  // namespace brevano
