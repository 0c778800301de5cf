/*
 * Counts lines and columns over the chunk reader, byte by byte in next_char and for whole runs in
 * read_run, which leaves position_ on the last byte taken so next_char resumes after it.
 */
#include "markup/kklexer.h"

#include <cstring>

namespace brevano {

int kklexer::next_char() {
    int c = kkparser::next_char();
    if (c == '\n') {
        ++line_;
        column_ = 0;
    } else if (c >= 0) {
        ++column_;
    }
    return c;
}

int32_t kklexer::read_run(const bool stop[256], kkchar* sink) {
    if (!current_) return 0;
    const int32_t start = position_ + 1;
    int32_t end = start;
    while (end < chunk_length_ && !stop[static_cast<unsigned char>(chunk_data_[end])]) ++end;
    const int32_t n = end - start;
    if (n == 0) return 0;
    const char* run = chunk_data_ + start;
    if (sink) sink->append(run, n);
    const char* last_feed = nullptr;
    for (const char* p = run; (p = static_cast<const char*>(std::memchr(p, '\n', run + n - p)));
         ++p) {
        ++line_;
        last_feed = p;
    }
    // After a line feed the column is the number of bytes following it: run "ab\ncd" leaves column
    // 2.
    column_ = last_feed ? static_cast<int32_t>(run + n - last_feed - 1) : column_ + n;
    position_ = end - 1;
    return n;
}

}  // namespace brevano
