/*
 * Lists a tar or zip archive served over HTTP without saving it to disk. For tar, a receiving
 * thread streams the body through a bounded byte_pipe to the tar reader on the calling thread. The
 * reader closes the pipe when it is done, the thread is then joined, and a failed transfer
 * overrides whatever the reader concluded. For zip, a suffix Range request fetches the tail and
 * the archive's total size, and ranged_zip_io then asks for further ranges as needed over the same
 * connection, reusing the tail string and its cap. Each function empties the tree and answers an
 * empty string on success, or else the text of what went wrong.
 */
#include "files/remote_archive.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "files/file_io.h"
#include "files/file_tree.h"
#include "files/ranged_zip_io.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "platform/http_client.h"

namespace brevano {

namespace {

// A stated answer to a request for bytes: the text of what went wrong.
std::string reply_failure(const os::http_reply& reply) {
    // Status 0 means no HTTP answer came at all.
    if (reply.status == 0) return "the connection failed: " + reply.transport_error;
    // A 200, or a 206 without a total size, means the range was not honoured or the archive's size
    // cannot be known.
    if (reply.status == 200 || (reply.status == 206 && reply.total_size == 0))
        return "the server does not answer Range requests, which listing a zip without downloading it "
               "whole needs (download it and list the file)";
    return "the server answered HTTP " + std::to_string(reply.status);
}

// The body of an answer, handed from the thread that receives it to the
// reader that takes it, a few pieces at a time: the archive is never held
// whole.
class byte_pipe {
public:
    // From the receiving thread; false once the reader has stopped.
    bool put(std::string_view bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits while the held bytes reach capacity, so a slow reader throttles the receiver. The
        // check comes before the append, so one piece can overshoot: 4 MiB less one byte held plus
        // a 1 MiB piece makes about 5 MiB.
        changed_.wait(lock, [this] { return held_ < capacity || closed_; });
        // Returning false here is what makes the HTTP callback stop the transfer.
        if (closed_) return false;
        pieces_.emplace_back(bytes);
        held_ += bytes.size();
        changed_.notify_all();
        return true;
    }
    // Must run on every path of the receiving thread, or take would wait forever.
    void finish(bool whole) {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        whole_ = whole;
        changed_.notify_all();
    }
    // As read_bytes: the count, 0 at the end, read_failed when the body did
    // not come whole.
    int take(char* buffer, int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !pieces_.empty() || ended_; });
        // Pieces still held after the end are drained before the end is reported.
        if (pieces_.empty()) return whole_ ? 0 : read_failed;
        std::string& front = pieces_.front();
        // A take never spans two pieces: a front piece of 10 bytes at offset 6, asked for 100,
        // gives 4.
        const std::size_t k = std::min(front.size() - offset_, static_cast<std::size_t>(n));
        std::memcpy(buffer, front.data() + offset_, k);
        offset_ += k;
        held_ -= k;
        if (offset_ == front.size()) {
            pieces_.pop_front();
            offset_ = 0;
        }
        // Wakes a put that is waiting for room.
        changed_.notify_all();
        return static_cast<int>(k);
    }
    // The reader is done: the receiving thread stops at its next piece.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

private:
    static constexpr std::size_t capacity = 4u << 20;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    // offset_ is the position in the front piece; held_ counts the bytes not yet taken.
    std::size_t offset_ = 0, held_ = 0;
    bool ended_ = false, whole_ = false, closed_ = false;
};

std::string tar_failure(const source_status& status, const std::string& transfer_failure) {
    switch (status.code) {
    case source_code::read: return "";
    // Used when the transfer left no message of its own.
    case source_code::unreadable: return transfer_failure.empty() ? "the download broke off" : transfer_failure;
    case source_code::not_packed: return "not compressed as its name says";
    case source_code::damaged:
        return "its compressed data is damaged or cut short at byte " + std::to_string(status.damaged_at);
    case source_code::memory_limit: return "it needs more memory to decompress than allowed (--memory-limit)";
    case source_code::unavailable: return "this build has no library for its compression";
    default: return "not a valid tar archive";
    }
}

}  // namespace

std::string read_remote_tar(const std::string& url, kkfile_tree& tree, std::unique_ptr<stream_decoder> decoder,
                            bool compressed) {
    tree.clear();
    byte_pipe pipe;
    std::string transfer_failure;
    // Captures by reference; the join below keeps pipe and transfer_failure alive while the thread
    // runs.
    std::thread receiving([&] {
        os::http_connection connection;
        os::http_request request;
        request.url = url;
        const os::http_reply reply = connection.get(request, [&](std::string_view bytes) {
            return pipe.put(bytes);
        });
        // Only a 200 counts as whole; a stopped reply is the reader's own choice and so is no
        // failure.
        const bool whole = reply.status == 200 && reply.transport_error.empty() && !reply.stopped;
        if (!whole && !reply.stopped)
            transfer_failure = reply.status == 0 ? "the connection failed: " + reply.transport_error
                                                 : "the server answered HTTP " + std::to_string(reply.status);
        pipe.finish(whole);
    });
    const tar_byte_source read = [&pipe](char* buffer, int n) { return pipe.take(buffer, n); };
    source_status status;
    if (compressed)
        status = read_compressed_tar_from(read, tree, std::move(decoder));
    else
        status.code = read_tar_from(read, tree);
    // Closing before joining matters: a receiver blocked in put on a full pipe, after the reader
    // quit early, would never return, and the join would hang.
    pipe.close();
    receiving.join();
    // a transfer that failed is the cause, whatever the reader made of it
    if (!transfer_failure.empty()) status.code = source_code::unreadable;
    const std::string failure = tar_failure(status, transfer_failure);
    // A failed listing leaves no partial tree.
    if (!failure.empty()) tree.clear();
    return failure;
}

std::string read_remote_zip(const std::string& url, kkfile_tree& tree, std::uint64_t& bytes_fetched) {
    tree.clear();
    bytes_fetched = 0;
    os::http_connection connection;
    std::string tail;
    std::uint64_t tail_cap = zip_tail_size;
    // Shared by the first request and every ranged fetch; tail_cap is changed for each fetch.
    const auto collect = [&tail, &tail_cap](std::string_view bytes) {
        // a server that ignores the range sends the whole archive: stop
        if (tail.size() + bytes.size() > tail_cap) return false;
        tail.append(bytes.data(), bytes.size());
        return true;
    };
    // the last bytes, which tell the archive's size too
    os::http_request request;
    request.url = url;
    // A suffix range asks for the last zip_tail_size bytes, or the whole file if it is shorter.
    request.headers.push_back("Range: bytes=-" + std::to_string(zip_tail_size));
    os::http_reply reply = connection.get(request, collect);
    if (reply.status == 416) return "the archive is empty";
    // A tail longer than the stated total size is inconsistent.
    if (reply.status != 206 || reply.total_size == 0 || tail.size() > reply.total_size) return reply_failure(reply);
    const std::uint64_t size = reply.total_size;
    std::string failure;
    ranged_zip_io io(size, size - tail.size(), std::move(tail),
                     [&](std::uint64_t first, std::uint64_t count, std::string& out) {
                         os::http_request part;
                         part.url = url;
                         part.range_first = first;
                         part.range_length = count;
                         // tail was moved into io, so it is cleared and reused for this fetch.
                         tail_cap = count;
                         tail.clear();
                         const os::http_reply r = connection.get(part, collect);
                         if (r.status != 206 || tail.size() != count) {
                             // Recording the failure makes it win over the reader's own verdict
                             // below.
                             failure = r.status == 206 ? "the server sent fewer bytes than asked for"
                                                       : reply_failure(r);
                             return false;
                         }
                         out = std::move(tail);
                         return true;
                     });
    const source_status status = read_zip_ranged(io, tree);
    // Set even when listing fails.
    bytes_fetched = io.bytes_fetched();
    if (!failure.empty()) return failure;
    if (status.code == source_code::not_zip) return "not a zip archive";
    if (!status.ok()) return "the zip archive is damaged";
    return "";
}

}  // namespace brevano
