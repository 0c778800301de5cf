/*
 * Gathers chunks in a buffer of up to 64 KiB and writes it to handle_ when the next piece would
 * not fit. A piece of at least capacity bytes first flushes what is held, then goes out directly,
 * which keeps the bytes in order. After the first short write, failed_ stops every later write,
 * though flush still empties the buffer.
 */
#include "listing/buffered_output.h"

#include "platform/os_calls.h"

namespace brevano {

void buffered_output::write(kkval& chunk) {
    int n = chunk.length();
    if (n == 0) return;
    kkchar& held = buffer_.bytes();
    // Held bytes are written before the new piece, so the output stays in order.
    if (held.length() + n > capacity) flush();
    if (n >= capacity) {
        if (!failed_ && write_bytes(chunk, n, handle_) != n) failed_ = true;
        return;
    }
    held.append(chunk.text(), n);
}

void buffered_output::write(const char* bytes, int n) {
    if (n <= 0) return;
    kkchar& held = buffer_.bytes();
    if (held.length() + n > capacity) flush();
    if (n >= capacity) {
        // a piece as large as the buffer gains nothing from a copy in it
        if (!failed_ && os::write_file(handle_, bytes, n) != n) failed_ = true;
        return;
    }
    held.append(bytes, n);
}

void buffered_output::flush() {
    kkchar& held = buffer_.bytes();
    int n = held.length();
    if (n > 0 && !failed_ && write_bytes(buffer_, n, handle_) != n) failed_ = true;
    // Held bytes are dropped even when failed_ kept them from being written.
    held.set_length(0);
}

}  // namespace brevano
