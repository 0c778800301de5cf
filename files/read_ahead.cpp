/*
 * A reader thread fills pieces from the source in turn, moving each piece's index from free_ to
 * filled_ under lock_. read takes pieces from filled_ in order and copies them out across calls.
 * When a piece is fully handed out, read returns it to free_. The reader stops after a piece
 * holding zero or below, and read reports that value as the final result. With fewer than two
 * hardware threads (or an unknown count), no thread starts and read calls the source itself.
 */
#include "files/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace brevano {

read_ahead::read_ahead(source from, int piece_size, std::size_t pieces)
    : from_(std::move(from)), piece_size_(std::max(piece_size, 1)) {
    if (std::thread::hardware_concurrency() < 2) return;
    // At least two pieces, so the reader can fill one while the caller holds another.
    pieces_.resize(std::max<std::size_t>(pieces, 2));
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i].bytes.resize(static_cast<std::size_t>(piece_size_));
        free_.push_back(i);
    }
    // Started last, once every piece is sized and free.
    reader_ = std::thread([this] { fill(); });
}

read_ahead::~read_ahead() {
    // In single-thread mode there is no reader to stop.
    if (!reader_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void read_ahead::fill() {
    for (;;) {
        std::size_t at;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return stopping_ || !free_.empty(); });
            if (stopping_) return;
            at = free_.front();
            free_.pop_front();
        }
        piece& p = pieces_[at];
        // The source is called outside the lock, so the caller can take filled pieces in the
        // meantime.
        p.result = from_(&p.bytes[0], piece_size_);
        {
            std::lock_guard<std::mutex> hold(lock_);
            filled_.push_back(at);
        }
        changed_.notify_all();
        // The final piece ends the thread; the destructor's join still applies.
        if (p.result <= 0) return;
    }
}

int read_ahead::read(char* buffer, int n) {
    if (ended_) return final_;
    if (!reader_.joinable()) {
        const int got = from_(buffer, n);
        if (got <= 0) {
            ended_ = true;
            final_ = got;
        }
        return got;
    }
    // Taking no piece for n <= 0 leaves the order of pieces untouched.
    if (n <= 0) return 0;
    if (!reading_) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !filled_.empty(); });
        current_ = filled_.front();
        filled_.pop_front();
        handed_ = 0;
        reading_ = true;
    }
    const piece& p = pieces_[current_];
    if (p.result <= 0) {
        ended_ = true;
        final_ = p.result;
        return final_;
    }
    // Example: for a piece of 65536 bytes and n = 1000, give is 1000 and handed_ becomes 1000. The
    // piece stays current until handed_ reaches 65536.
    const std::size_t give = std::min(static_cast<std::size_t>(n), static_cast<std::size_t>(p.result) - handed_);
    std::memcpy(buffer, p.bytes.data() + handed_, give);
    handed_ += give;
    if (handed_ == static_cast<std::size_t>(p.result)) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            free_.push_back(current_);
        }
        changed_.notify_all();
        reading_ = false;
    }
    return static_cast<int>(give);
}

}  // namespace brevano
