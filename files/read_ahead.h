#pragma once

// Bytes of a slow source (a decompressor, say) read on a second thread while
// the caller works on what came before, so that inflating an archive and
// placing its members run on two cores. The caller gets the very bytes the
// source gives, in order, and then the source's own final result; only the
// sizes of the pieces may differ from what the caller asked for. A machine
// with one core reads on the calling thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brevano {

class read_ahead {
public:
    // Reads up to n bytes into buffer: the number read, else 0 or below
    // (the end, or a failure of the source's own kind), after which the
    // source is not called again.
    using source = std::function<int(char* buffer, int n)>;

    explicit read_ahead(source from, int piece_size = 64 * 1024, std::size_t pieces = 8);
    // Stops the reading thread; what it read beyond the caller is dropped.
    ~read_ahead();
    read_ahead(const read_ahead&) = delete;
    read_ahead& operator=(const read_ahead&) = delete;

    // As the source: up to n bytes, or its final result (given again on
    // every later call).
    int read(char* buffer, int n);

private:
    struct piece {
        std::string bytes;
        int result = 0;  // bytes held, or the source's final result
    };
    void fill();

    source from_;
    int piece_size_;
    std::vector<piece> pieces_;
    std::deque<std::size_t> free_, filled_;
    std::size_t current_ = 0;   // the piece being handed out, when reading
    std::size_t handed_ = 0;    // its bytes handed out so far
    bool reading_ = false;      // the caller holds a piece
    bool ended_ = false;        // the caller has seen the final result
    int final_ = 0;
    bool stopping_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread reader_;
};

}  // namespace brevano
