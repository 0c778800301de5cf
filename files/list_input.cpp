/*
 * Hands out a file list's bytes, from a file handle or standard input and optionally through a
 * gzip decoder, a piece at a time: as terminated records, as single bytes or as a look-ahead view.
 * buffer_ holds the bytes not yet handed out, from pos_ on. fill drops the handed-out prefix and
 * appends the next piece, so a view from next_record or peek can move at the next fill.
 * decode_gzip belongs after a peek: it moves the peeked bytes into raw_ so decoding starts at
 * them. A failure kept in failure_ makes every later fill return false.
 */
#include "files/list_input.h"

#include "core/kkval.h"
#include "files/stream_decoder.h"
#include "platform/standard_input.h"

#include <cstring>

namespace brevano {

namespace {

constexpr int piece = 1 << 16;

}  // namespace

list_input::list_input() : standard_input_(true) {}

list_input::list_input(const kkval& path) {
    file_ = open_file(path, kkval("r"));
    if (file_ == invalid_file_handle) failure_ = "it cannot be opened";
}

list_input::~list_input() { close_file(file_); }

void list_input::decode_gzip() {
    decoder_ = make_gzip_decoder();
    if (!decoder_) failure_ = "this build cannot decompress gzip data";
    // what was read ahead (to look at the first bytes) is gzip data too
    raw_.assign(buffer_, pos_, std::string::npos);
    raw_pos_ = 0;
    buffer_.clear();
    pos_ = 0;
}

// A negative count becomes 0 with failure_ set, so callers take it as the end.
int list_input::read_raw(char* buffer, int n) {
    const int got = standard_input_ ? read_standard_input(buffer, n) : read_bytes(file_, buffer, n);
    if (got < 0) failure_ = "a read failed";
    return got < 0 ? 0 : got;
}

bool list_input::fill() {
    if (failed()) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t had = buffer_.size();
    if (!decoder_) {
        buffer_.resize(had + piece);
        const int got = read_raw(&buffer_[had], piece);
        buffer_.resize(had + static_cast<std::size_t>(got));
        return got > 0;
    }
    // One decode call may take raw bytes and give none, as while it reads the gzip header, so
    // decoding goes on until bytes come, the stream ends or a fault is set.
    while (buffer_.size() == had && !decoded_end_ && !failed()) {
        if (raw_pos_ == raw_.size() && !raw_ended_) {
            raw_.resize(piece);
            const int got = read_raw(&raw_[0], piece);
            raw_.resize(static_cast<std::size_t>(got));
            raw_pos_ = 0;
            raw_ended_ = got == 0;
        }
        buffer_.resize(had + piece);
        std::size_t used = 0, given = 0;
        const auto status = decoder_->decode(raw_.data() + raw_pos_, raw_.size() - raw_pos_, used, &buffer_[had],
                                             piece, given);
        raw_pos_ += used;
        buffer_.resize(had + given);
        if (status == stream_decoder::status::end) decoded_end_ = true;
        if (status == stream_decoder::status::bad_data || status == stream_decoder::status::memory_limit)
            failure_ = "its gzip data is damaged or cut short";
        else if (raw_ended_ && status != stream_decoder::status::end && given == 0)
            failure_ = "its gzip data is cut short";
    }
    return buffer_.size() > had;
}

bool list_input::next_record(std::string_view& record, char terminator) {
    std::size_t searched = pos_;
    for (;;) {
        const void* end = std::memchr(buffer_.data() + searched, terminator, buffer_.size() - searched);
        if (end) {
            const std::size_t cut = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_.data());
            record = std::string_view(buffer_.data() + pos_, cut - pos_);
            pos_ = cut + 1;
            return true;
        }
        // Scanning resumes past the bytes already searched: with pos_ 4 and 10 bytes held,
        // searched becomes 6, which after fill is the index just past them.
        searched = buffer_.size() - pos_;  // fill moves what is left to the start
        if (!fill()) break;
    }
    // A final terminator leaves nothing here, so no empty record follows it; bytes after the last
    // terminator come as one more record.
    if (pos_ == buffer_.size()) return false;
    record = std::string_view(buffer_.data() + pos_, buffer_.size() - pos_);
    pos_ = buffer_.size();
    return true;
}

std::string_view list_input::peek(std::size_t n) {
    while (buffer_.size() - pos_ < n && fill()) {
    }
    return std::string_view(buffer_.data() + pos_, std::min(n, buffer_.size() - pos_));
}

}  // namespace brevano
