/*
 * Serves minizip's file callbacks from a byte view held in memory. For a read-only open,
 * open_stream allocates a memory_stream cursor over the bytes; read copies from it, seek and tell
 * move and report it, write always reports zero bytes, and close deletes it. The callbacks reach
 * the memory_zip_io object through the opaque pointer, which also records the last opened stream.
 */
#include "files/memory_zip_io.h"

#include <algorithm>
#include <cstring>

namespace brevano {

namespace {

// The bytes and the place the next read starts at.
struct memory_stream {
    std::string_view bytes;
    ZPOS64_T position = 0;
};

memory_stream& stream_of(voidpf stream) { return *static_cast<memory_stream*>(stream); }

uLong ZCALLBACK read_memory(voidpf, voidpf stream, void* buf, uLong size) {
    memory_stream& s = stream_of(stream);
    // A position at or past the end, which seeking allows, reads nothing rather than failing.
    if (s.position >= s.bytes.size()) return 0;
    const std::size_t at = static_cast<std::size_t>(s.position);
    const std::size_t n = std::min<std::size_t>(s.bytes.size() - at, size);
    std::memcpy(buf, s.bytes.data() + at, n);
    s.position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK write_memory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tell_memory(voidpf, voidpf stream) { return stream_of(stream).position; }

long ZCALLBACK seek_memory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    memory_stream& s = stream_of(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        s.position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        s.position += offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        // The offset is added to the size, so a position beyond the end is kept and later reads
        // return 0.
        s.position = s.bytes.size() + offset;
        return 0;
    default:
        return -1;
    }
}

int ZCALLBACK close_memory(voidpf, voidpf stream) {
    delete &stream_of(stream);
    return 0;
}

int ZCALLBACK error_memory(voidpf, voidpf) { return 0; }

}  // namespace

voidpf ZCALLBACK memory_zip_io::open_stream(voidpf opaque, const void*, int mode) {
    auto* io = static_cast<memory_zip_io*>(opaque);
    // Any mode other than plain read gets no stream, and opened_ becomes null.
    io->opened_ = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ
                      ? new memory_stream{io->bytes_}
                      : nullptr;
    return io->opened_;
}

memory_zip_io::memory_zip_io(std::string_view bytes) : bytes_(bytes), functions_{} {
    functions_.zopen64_file = open_stream;
    functions_.zread_file = read_memory;
    functions_.zwrite_file = write_memory;
    functions_.ztell64_file = tell_memory;
    functions_.zseek64_file = seek_memory;
    functions_.zclose_file = close_memory;
    functions_.zerror_file = error_memory;
    functions_.opaque = this;
}

}  // namespace brevano
