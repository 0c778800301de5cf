/*
 * Adapts ranged_zip_io to the zip reader's 64-bit file functions. Each opened stream is a cursor
 * over the archive, and its reads go through read, which copies from held pieces and calls
 * fetch_at where nothing is held. fetch_at fetches from the missed position up to the next held
 * piece or the archive's end, at most a step that doubles after each fetch, from 64 KiB up to 16
 * MiB. A failed or short fetch sets failed_, and no fetch is tried after that. Writes are refused.
 */
#include "files/ranged_zip_io.h"

#include <algorithm>
#include <cstring>

namespace brevano {

namespace {

// The cursor of one opened stream, made by open_stream and deleted by close_ranged.
struct ranged_stream {
    ranged_zip_io* io;
    ZPOS64_T position = 0;
};

ranged_stream& stream_of(voidpf stream) { return *static_cast<ranged_stream*>(stream); }

uLong ZCALLBACK read_ranged(voidpf, voidpf stream, void* buf, uLong size) {
    ranged_stream& s = stream_of(stream);
    const std::size_t n = s.io->read(s.position, static_cast<char*>(buf), size);
    s.position += n;
    return static_cast<uLong>(n);
}

// Reports zero bytes written, so the archive is read only.
uLong ZCALLBACK write_ranged(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tell_ranged(voidpf, voidpf stream) { return stream_of(stream).position; }

long ZCALLBACK seek_ranged(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    ranged_stream& s = stream_of(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: s.position = offset; return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: s.position += offset; return 0;
    case ZLIB_FILEFUNC_SEEK_END: s.position = s.io->size() + offset; return 0;
    default: return -1;
    }
}

int ZCALLBACK close_ranged(voidpf, voidpf stream) {
    delete &stream_of(stream);
    return 0;
}

int ZCALLBACK error_ranged(voidpf, voidpf) { return 0; }

}  // namespace

ranged_zip_io::ranged_zip_io(std::uint64_t size, std::uint64_t tail_first, std::string tail, byte_range_fetch fetch)
    : size_(size), fetch_(std::move(fetch)), fetched_(tail.size()), functions_{} {
    if (!tail.empty()) held_.emplace(tail_first, std::move(tail));
    functions_.zopen64_file = open_stream;
    functions_.zread_file = read_ranged;
    functions_.zwrite_file = write_ranged;
    functions_.ztell64_file = tell_ranged;
    functions_.zseek64_file = seek_ranged;
    functions_.zclose_file = close_ranged;
    functions_.zerror_file = error_ranged;
    functions_.opaque = this;
}

voidpf ZCALLBACK ranged_zip_io::open_stream(voidpf opaque, const void*, int mode) {
    auto* io = static_cast<ranged_zip_io*>(opaque);
    // Only a read-only open gets a stream; any other mode gets null.
    io->opened_ = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ
                      ? new ranged_stream{io}
                      : nullptr;
    return io->opened_;
}

bool ranged_zip_io::fetch_at(std::uint64_t position) {
    if (failed_) return false;
    auto next = held_.upper_bound(position);
    // Stopping at the next held piece's first byte keeps held_ free of overlaps. Example: the tail
    // is held from 900, the step is 65536, and a miss is at 100; count is min(65536, 800) = 800,
    // so [100, 900) is fetched.
    const std::uint64_t limit = next == held_.end() ? size_ : next->first;
    const std::uint64_t count = std::min(next_step_, limit - position);
    std::string bytes;
    // A fetch that gives other than count bytes fails like a refused one.
    if (count == 0 || !fetch_(position, count, bytes) || bytes.size() != count) {
        failed_ = true;
        return false;
    }
    fetched_ += count;
    next_step_ = std::min<std::uint64_t>(next_step_ * 2, 16u << 20);
    held_.emplace(position, std::move(bytes));
    return true;
}

std::size_t ranged_zip_io::read(std::uint64_t position, char* to, std::size_t n) {
    std::size_t done = 0;
    while (done < n && position < size_) {
        auto at = held_.upper_bound(position);
        if (at != held_.begin()) {
            --at;
            const std::uint64_t offset = position - at->first;
            // Where the position lies past the end of the piece before it, there is a gap, and it
            // is fetched.
            if (offset < at->second.size()) {
                const std::size_t k = static_cast<std::size_t>(
                    std::min<std::uint64_t>(n - done, at->second.size() - offset));
                std::memcpy(to + done, at->second.data() + offset, k);
                done += k;
                position += k;
                continue;
            }
        }
        // After a failed fetch, read returns only the bytes it copied so far.
        if (!fetch_at(position)) break;
    }
    return done;
}

}  // namespace brevano
