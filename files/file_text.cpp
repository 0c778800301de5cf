/*
 * Implements kkfile_text's copying, moving, assignment, comparison and trimming. A text either
 * points into bytes someone else keeps or owns a heap buffer (owned_), and release() frees only
 * the latter before any new bytes are taken. Copies always take a buffer of their own with the
 * hidden tail, and moves hand the pointer over. Trimming works in place: it moves bytes within an
 * owned buffer, and only advances the pointer over kept bytes.
 */
#include "files/file_text.h"

#include "core/kkval.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brevano {

// The source is left as the unowned empty text, so its destructor frees nothing.
kkfile_text::kkfile_text(kkfile_text&& t) noexcept
    : data_(std::exchange(t.data_, "")), length_(std::exchange(t.length_, 0)),
      owned_(std::exchange(t.owned_, false)), tail_(std::exchange(t.tail_, 0)) {}

kkfile_text& kkfile_text::operator=(const kkfile_text& t) {
    // Without the check, assign would first make the tail part of the visible text, and hide_tail
    // would then refuse to hide it again.
    if (this != &t) assign_with_tail(t);
    return *this;
}

kkfile_text& kkfile_text::operator=(kkfile_text&& t) noexcept {
    if (this != &t) {
        release();
        data_ = std::exchange(t.data_, "");
        length_ = std::exchange(t.length_, 0);
        owned_ = std::exchange(t.owned_, false);
        tail_ = std::exchange(t.tail_, 0);
    }
    return *this;
}

kkfile_text& kkfile_text::operator=(std::string_view text) {
    assign(text);
    return *this;
}

kkfile_text& kkfile_text::operator=(const char* text) {
    assign(text ? std::string_view(text) : std::string_view());
    return *this;
}

kkfile_text& kkfile_text::operator=(const kkval& v) {
    assign(std::string_view(v.text(), static_cast<std::size_t>(v.length())));
    return *this;
}

int kkfile_text::compare(const kkfile_text& t) const {
    // memcmp compares as unsigned bytes
    const std::uint32_t n = std::min(length_, t.length_);
    if (n > 0) {
        // Only the visible bytes are compared, never the tail: "ab" against "abc" ties on 2 bytes,
        // then 2 - 3 gives -1.
        if (const int order = std::memcmp(data_, t.data_, n)) return order;
    }
    return static_cast<int>(length_) - static_cast<int>(t.length_);
}

void kkfile_text::erase_prefix(int n) {
    if (n <= 0) return;
    const std::uint32_t cut = std::min(static_cast<std::uint32_t>(n), length_);
    if (owned_) {
        // the buffer is freed through its start, so the bytes move instead
        char* bytes = const_cast<char*>(data_);
        // The visible rest, the hidden tail and the NUL all move: length 5, tail 4, cut 2 moves 8
        // bytes.
        std::memmove(bytes, bytes + cut, length_ + tail_ - cut + 1);
    } else {
        data_ += cut;
    }
    length_ -= cut;
}

void kkfile_text::set_length(int n) {
    if (n < 0 || static_cast<std::uint32_t>(n) >= length_) return;
    // the bytes are this text's alone, in its buffer or in the store
    const_cast<char*>(data_)[n] = '\0';
    length_ = static_cast<std::uint32_t>(n);
    // The NUL written at n cuts off any hidden tail, so the tail is dropped.
    tail_ = 0;
}

bool kkfile_text::hide_tail(int n) {
    // tail_ holds 16 bits: length 70,000 with n = 1 would hide 69,999 bytes and is refused.
    if (tail_ > 0 || n < 0 || static_cast<std::uint32_t>(n) >= length_ || length_ - n > 0xffff) return false;
    tail_ = static_cast<std::uint16_t>(length_ - n);
    length_ = static_cast<std::uint32_t>(n);
    return true;
}

void kkfile_text::point_to(const char* stored, std::size_t length) {
    release();
    data_ = stored;
    length_ = static_cast<std::uint32_t>(length);
}

// The new buffer is filled before release, so assigning a view of this text's own bytes still
// copies live data. An empty text takes no buffer and ends up as the unowned "".
void kkfile_text::assign(std::string_view text) {
    char* bytes = nullptr;
    if (!text.empty()) {
        bytes = new char[text.size() + 1];
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = '\0';
    }
    release();
    if (bytes) {
        data_ = bytes;
        length_ = static_cast<std::uint32_t>(text.size());
        owned_ = true;
    }
}

void kkfile_text::assign_with_tail(const kkfile_text& t) {
    assign(std::string_view(t.data_, t.length_ + t.tail_));
    // When t has no tail, n equals the new length and hide_tail changes nothing.
    hide_tail(static_cast<int>(t.length_));
}

void kkfile_text::release() {
    if (owned_) delete[] data_;
    data_ = "";
    length_ = 0;
    owned_ = false;
    tail_ = 0;
}

}  // namespace brevano
