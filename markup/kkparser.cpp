/*
 * Walks the fed chunks with a current chunk and the index of its last byte read; each chunk passed
 * over raises consumed_, which the release calls spend popping chunks from the front.
 */
#include "markup/kkparser.h"

namespace brevano {

void kkparser::enter_chunk(kkarrnode* node) {
    current_ = node;
    position_ = 0;
    kkchar& bytes = node->value.bytes();
    chunk_data_ = bytes.data();
    chunk_length_ = bytes.length();
}

int kkparser::next_char() {
    if (!current_) {
        if (!head()) return input_final_ ? end_of_input : need_more;
        enter_chunk(head());
    } else if (position_ < chunk_length_) {
        // stop counting once past the end, so that polling for more input
        // cannot wrap the position
        ++position_;
    }
    // Empty chunks are skipped in this loop.
    while (position_ >= chunk_length_) {
        kkarrnode* following = current_->next();
        if (!following) return input_final_ ? end_of_input : need_more;
        enter_chunk(following);
        ++consumed_;
    }
    // The unsigned cast keeps byte 255 from reading as a negative answer.
    return static_cast<unsigned char>(chunk_data_[position_]);
}

void kkparser::reset_input() {
    input_final_ = false;
    consumed_ = 0;
    current_ = nullptr;
    position_ = -1;
}

bool kkparser::release_consumed(kkval& out) {
    if (consumed_ <= 0) return false;
    --consumed_;
    return pop_front(out);
}

void kkparser::release_all_consumed() {
    kkval released;
    while (release_consumed(released)) {
    }
}

void kkparser::mark_all_consumed() {
    // Clearing current_ makes the next read start again from the head.
    consumed_ = count();
    input_final_ = false;
    current_ = nullptr;
    position_ = -1;
}

bool kkparser::within_size_limit() const {
    int64_t queued = 0;
    for (const kkarrnode* n = head(); n; n = n->next()) {
        queued += n->value.length();
        // A total equal to the limit already counts as over it.
        if (queued >= size_limit_) return false;
    }
    return true;
}

}  // namespace brevano
