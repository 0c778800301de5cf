#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace brevano {

// Bytes [first, first + count) of an archive that lies elsewhere (on a web
// server) appended to out; false when they could not be had.
using byte_range_fetch = std::function<bool(std::uint64_t first, std::uint64_t count, std::string& out)>;

// File functions for the zip reader over an archive of known size whose
// bytes are fetched by range as the reader asks for them and kept. Listing
// reads the end records and the directory, in order: a miss fetches from
// there up to the next bytes already held, twice as much as the miss before
// (64 KiB at first), so the directory comes in a few requests and little
// beyond it is fetched. The bytes given at the start (the archive's tail,
// fetched to learn its size) count as held.
class ranged_zip_io {
public:
    ranged_zip_io(std::uint64_t size, std::uint64_t tail_first, std::string tail, byte_range_fetch fetch);
    ranged_zip_io(const ranged_zip_io&) = delete;
    ranged_zip_io& operator=(const ranged_zip_io&) = delete;

    // For unzOpen2_64.
    zlib_filefunc64_def* functions() { return &functions_; }
    voidpf opened() const { return opened_; }

    // Bytes fetched, the tail among them.
    std::uint64_t bytes_fetched() const { return fetched_; }
    // The fetch failed at some read.
    bool failed() const { return failed_; }

    // n bytes at position into to; fewer at the end or on a failed fetch.
    std::size_t read(std::uint64_t position, char* to, std::size_t n);
    std::uint64_t size() const { return size_; }

private:
    static voidpf ZCALLBACK open_stream(voidpf opaque, const void* filename, int mode);
    bool fetch_at(std::uint64_t position);

    std::uint64_t size_;
    std::map<std::uint64_t, std::string> held_;  // by first byte; never overlapping
    byte_range_fetch fetch_;
    std::uint64_t fetched_ = 0;
    std::uint64_t next_step_ = 64 << 10;
    bool failed_ = false;
    zlib_filefunc64_def functions_;
    voidpf opened_ = nullptr;
};

}  // namespace brevano
