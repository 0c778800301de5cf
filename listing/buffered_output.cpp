#include "listing/buffered_output.h"

namespace brevano {

void buffered_output::write(kkval& chunk) {
    int n = chunk.length();
    if (n == 0) return;
    kkchar& held = buffer_.bytes();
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
    held.append(bytes, n);
}

void buffered_output::flush() {
    kkchar& held = buffer_.bytes();
    int n = held.length();
    if (n > 0 && !failed_ && write_bytes(buffer_, n, handle_) != n) failed_ = true;
    held.set_length(0);
}

}  // namespace brevano
