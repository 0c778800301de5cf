#pragma once

#include <cstdint>

#include "core/kkarr.h"
#include "core/kkval.h"

namespace brevano {

// The byte reader under every markup parser. The parser object is itself the
// queue of input chunks: a caller feeds the pieces of a file as it reads
// them, runs the parser, and releases the pieces that have been read, so a
// file of any size is parsed in bounded memory.
class kkparser : public kkarr {
public:
    // Answers of next_char() when no byte is available.
    static constexpr int end_of_input = -1;  // queue exhausted and input final
    static constexpr int need_more = -2;     // queue exhausted, more may come

    // Appends a chunk; its text moves into the queue and chunk is left empty.
    void feed(kkval& chunk) { push_back(chunk); }
    void feed(kkval&& chunk) { push_back(chunk); }

    // The next byte as 0-255, or end_of_input / need_more.
    virtual int next_char();
    // Forgets the reading position and the input-final flag; the queue, and
    // line and column, stay as they are.
    virtual void reset_input();

    // Removes the first completely read chunk into out; false when none is
    // left. Callers loop on it after every parse.
    bool release_consumed(kkval& out);
    // Releases every completely read chunk.
    void release_all_consumed();
    // Marks the whole queue as read, so that the release loop empties it and
    // the object can take a new input.
    void mark_all_consumed();
    // True while the queued chunks add up to less than the size limit.
    bool within_size_limit() const;

    void set_size_limit(int32_t bytes) { size_limit_ = bytes; }
    int32_t size_limit() const { return size_limit_; }
    // Callers set this before the last parse: no more chunks will come.
    void set_input_final(bool final) { input_final_ = final; }
    bool input_final() const { return input_final_; }
    int32_t consumed() const { return consumed_; }
    int32_t position() const { return position_; }

protected:
    // Moves the reading position to the start of node, whose value becomes a
    // string.
    void enter_chunk(kkarrnode* node);

    int32_t size_limit_ = 65536;
    bool input_final_ = false;
    int32_t consumed_ = 0;
    int32_t position_ = -1;  // index of the last byte read in current_
    kkarrnode* current_ = nullptr;
    // the bytes of current_, kept at hand for the byte loop
    const char* chunk_data_ = nullptr;
    int32_t chunk_length_ = 0;
};

}  // namespace brevano
