/*
 * Counts the lines of template items and routes output. With no sink, each chunk becomes one entry
 * of the output list. With a sink, short texts are gathered into pending_ and handed on once it
 * holds pending_bytes, while a chunk at least that long first flushes what was gathered, which
 * keeps the order, and then goes to the sink whole. Gathered text below the limit reaches the sink
 * only on flush().
 */
#include "template/template_types.h"

#include <cstring>

namespace brevano {

void template_item::count_lines() {
    const kkchar& b = bytes.bytes();
    const char* begin = b.data();
    const char* end = begin + b.length();
    const char* last_feed = nullptr;
    lines = 0;
    for (const char* p = begin; p < end && (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p) {
        ++lines;
        last_feed = p;
    }
    // For "ab\ncd" lines is 1 and tail 2; with no line feed at all, tail is the whole length.
    tail = static_cast<int32_t>(last_feed ? end - last_feed - 1 : end - begin);
}

void template_output::emit(kkval& chunk) {
    const int n = chunk.length();
    if (n == 0) return;
    if (!sink) {
        list->push_back(chunk);
    } else if (n >= pending_bytes) {
        flush();
        sink(chunk);  // long text goes on as it is
    } else {
        emit_bytes(chunk.view().data(), n);
    }
}

void template_output::emit_copy(const kkval& chunk) {
    const int n = chunk.length();
    if (n == 0) return;
    if (!sink) {
        list->push_back_copy(chunk);
    } else if (n >= pending_bytes) {
        flush();
        sink(chunk);
    } else {
        emit_bytes(chunk.view().data(), n);
    }
}

void template_output::emit_bytes(const char* bytes, int n) {
    if (n <= 0) return;
    if (!sink) {
        kkval chunk("");
        chunk.bytes().append(bytes, n);
        list->push_back(chunk);
        return;
    }
    gathered_.append(bytes, n);
    flush_if_full();
}

void template_output::emit_element(const variable_source& variables, variable_source::variable v,
                                   int32_t i) {
    if (!sink) {
        variables.text(v, i, element);
        emit(element);
        return;
    }
    variables.append_text(v, i, gathered_);
    flush_if_full();
}

void template_output::flush() {
    if (gathered_.length() == 0) return;
    // gathered_ refers to pending_'s bytes, so pending_ holds everything appended since the last
    // flush.
    sink(pending_);
    gathered_.set_length(0);
}

}  // namespace brevano
