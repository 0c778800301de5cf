#pragma once

// The bytes of a file list, read in pieces as they are used: a list of a
// million lines is never held whole. From a file, from standard input, and
// through a gzip decoder for the compressed parts of a store's inventory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_io.h"

namespace brevano {

class kkval;
class stream_decoder;

class list_input {
public:
    // Standard input.
    list_input();
    // The file at path; failed() tells when it cannot be opened.
    explicit list_input(const kkval& path);
    ~list_input();
    list_input(const list_input&) = delete;
    list_input& operator=(const list_input&) = delete;

    // From now on the bytes not read yet are gzip data, decoded as they
    // come.
    void decode_gzip();

    // The next record, up to (not with) terminator, or the rest of the
    // input when it ends without one; false at the end (and after a failed
    // read). The view holds until the next read.
    bool next_record(std::string_view& record, char terminator);
    // The next byte, or -1 at the end. Counts the lines passed.
    int next_byte() {
        if (pos_ == buffer_.size() && !fill()) return -1;
        const char c = buffer_[pos_++];
        if (c == '\n') ++newlines_;
        return static_cast<unsigned char>(c);
    }
    // The first bytes not read yet (up to n, fewer at the end), read nothing.
    std::string_view peek(std::size_t n);
    // The line next_byte is on, from 1.
    std::uint64_t byte_line() const { return newlines_ + 1; }

    // The input could not be opened, read or decoded: why (empty while
    // none of these happened).
    const std::string& failure() const { return failure_; }
    bool failed() const { return !failure_.empty(); }

private:
    // Adds bytes to the buffer, keeping those not read yet: false when none
    // came (the end, or a failure).
    bool fill();
    int read_raw(char* buffer, int n);

    file_handle file_ = invalid_file_handle;
    bool standard_input_ = false;
    std::unique_ptr<stream_decoder> decoder_;
    std::string raw_;            // read and not yet decoded
    std::size_t raw_pos_ = 0;
    bool raw_ended_ = false;
    bool decoded_end_ = false;
    std::string buffer_;         // the bytes to read: from pos_ on
    std::size_t pos_ = 0;
    std::uint64_t newlines_ = 0;
    std::string failure_;
};

}  // namespace brevano
