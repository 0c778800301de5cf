#pragma once

#include "core/kkval.h"
#include "files/file_io.h"

namespace brevano {

// Collects output chunks and writes them to an open file in large pieces:
// the template hands out many small chunks, and one system call each would
// dominate the time of a big listing.
class buffered_output {
public:
    explicit buffered_output(file_handle h) : handle_(h) {}
    ~buffered_output() { flush(); }
    buffered_output(const buffered_output&) = delete;
    buffered_output& operator=(const buffered_output&) = delete;

    // chunk is written as it is (not copied) when it is larger than the buffer
    void write(kkval& chunk);
    // n bytes, copied unless they are as many as the buffer holds
    void write(const char* bytes, int n);
    // Writes what is held. After a short write nothing more is written.
    void flush();
    // Whether a write failed (the output is then incomplete).
    bool failed() const { return failed_; }

private:
    static constexpr int capacity = 1 << 16;
    file_handle handle_;
    kkval buffer_ = kkval("");
    bool failed_ = false;
};

}  // namespace brevano
