/*
 * Supplies the two minizip ioapi callback tables that a zip reader opens its archive through. The
 * plain table works on the program's own file calls. The cached table wraps each stream the plain
 * one opens in a cached_stream, which keeps a 1 MiB window of the file and a logical position, so
 * small reads become copies. cached_zip_io owns both tables, and its cached table's opaque points
 * back at the object so that open_stream reaches the plain table; open_stream also records the
 * newest stream in opened_.
 */
#include "files/cached_zip_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os_calls.h"

namespace brevano {

namespace {

// The archive's file itself, through the program's own file calls: they take
// every name the system holds, where the library's fopen takes on Windows
// only the names of the ANSI code page.
struct system_file {
    os::handle h;
    // Set by a failed read or a short write and never cleared; error_system reports it.
    bool failed = false;
};

system_file& file_of(voidpf stream) { return *static_cast<system_file*>(stream); }

voidpf ZCALLBACK open_system(voidpf, const void* filename, int mode) {
    if (!filename) return nullptr;
    os::open_request request;
    // Only a mode that is exactly read opens read-only; any write bit asks for read and write.
    const bool reads = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
    request.access = reads ? os::file_access::read : os::file_access::read_write;
    request.disposition = (mode & ZLIB_FILEFUNC_MODE_CREATE) ? os::file_disposition::create_or_truncate
                                                             : os::file_disposition::existing_only;
    const os::handle h = os::open_file(static_cast<const char*>(filename), request);
    // The system_file made here is freed by close_system.
    return h == os::invalid_handle ? nullptr : new system_file{h};
}

uLong ZCALLBACK read_system(voidpf, voidpf stream, void* buf, uLong size) {
    system_file& f = file_of(stream);
    uLong done = 0;
    while (done < size) {
        // Steps of at most 2^30 bytes keep each count within int; a zero read ends the loop as end
        // of file, and a negative one also marks failure.
        const int step = static_cast<int>(std::min<uLong>(size - done, 1u << 30));
        const int n = os::read_file(f.h, static_cast<char*>(buf) + done, step);
        if (n < 0) f.failed = true;
        if (n <= 0) break;
        done += static_cast<uLong>(n);
    }
    return done;
}

uLong ZCALLBACK write_system(voidpf, voidpf stream, const void* buf, uLong size) {
    system_file& f = file_of(stream);
    const int n = os::write_file(f.h, buf, static_cast<int>(size));
    if (n != static_cast<int>(size)) f.failed = true;
    return static_cast<uLong>(n);
}

ZPOS64_T ZCALLBACK tell_system(voidpf, voidpf stream) {
    const std::int64_t at = os::seek(file_of(stream).h, 0, os::seek_origin::current);
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK seek_system(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    // Any origin other than set or current is taken as the end.
    const os::seek_origin from = origin == ZLIB_FILEFUNC_SEEK_SET ? os::seek_origin::begin
                               : origin == ZLIB_FILEFUNC_SEEK_CUR ? os::seek_origin::current
                                                                  : os::seek_origin::end;
    return os::seek(file_of(stream).h, static_cast<std::int64_t>(offset), from) < 0 ? -1 : 0;
}

int ZCALLBACK close_system(voidpf, voidpf stream) {
    system_file* f = &file_of(stream);
    const bool closed = os::close_file(f->h);
    // Freed even when the close fails; the failure shows only in the result.
    delete f;
    return closed ? 0 : -1;
}

int ZCALLBACK error_system(voidpf, voidpf stream) { return file_of(stream).failed ? 1 : 0; }

constexpr std::size_t cache_size = std::size_t{1} << 20;

// An open file and the bytes last read from it: [start, start + filled).
struct cached_stream {
    const zlib_filefunc64_def* plain;
    voidpf file;
    std::vector<char> cache = std::vector<char>(cache_size);
    ZPOS64_T start = 0;
    std::size_t filled = 0;
    // The logical position, moved by seeks without touching the file; the file's own position may
    // differ, so every refill and write seeks first.
    ZPOS64_T position = 0;
};

cached_stream& stream_of(voidpf stream) { return *static_cast<cached_stream*>(stream); }

// Moves the underlying file to the current position.
bool seek_plain(cached_stream& s) {
    return s.plain->zseek64_file(s.plain->opaque, s.file, s.position, ZLIB_FILEFUNC_SEEK_SET) == 0;
}

uLong ZCALLBACK read_cached(voidpf, voidpf stream, void* buf, uLong size) {
    cached_stream& s = stream_of(stream);
    auto* out = static_cast<char*>(buf);
    // The reader takes the directory a byte or two at a time, millions of
    // times for a large archive: a read inside the cache is a copy and no
    // more.
    if (s.position >= s.start && size <= s.filled && s.position - s.start <= s.filled - size) {
        // Reached when [position, position + size) lies in the cache; the test subtracts so
        // nothing can wrap: with start 1000, filled 4096 and position 5000, size 96 hits (4000 <=
        // 4000) and size 97 falls through to the loop.
        const char* from = s.cache.data() + (s.position - s.start);
        if (size == 1) {
            *out = *from;
        } else {
            std::memcpy(out, from, size);
        }
        s.position += size;
        return size;
    }
    // Copies what the cache holds from position, then refills from position and goes on; a failed
    // seek or an empty refill ends it with the count copied so far.
    uLong done = 0;
    while (done < size) {
        if (s.position < s.start || s.position >= s.start + s.filled) {
            if (!seek_plain(s)) break;
            s.start = s.position;
            s.filled = s.plain->zread_file(s.plain->opaque, s.file, s.cache.data(),
                                           static_cast<uLong>(s.cache.size()));
            if (s.filled == 0) break;
        }
        std::size_t at = static_cast<std::size_t>(s.position - s.start);
        std::size_t n = std::min<std::size_t>(s.filled - at, size - done);
        std::memcpy(out + done, s.cache.data() + at, n);
        done += static_cast<uLong>(n);
        s.position += n;
    }
    return done;
}

uLong ZCALLBACK write_cached(voidpf, voidpf stream, const void* buf, uLong size) {
    cached_stream& s = stream_of(stream);
    s.filled = 0;  // the cache may hold what this overwrites
    if (!seek_plain(s)) return 0;
    uLong n = s.plain->zwrite_file(s.plain->opaque, s.file, buf, size);
    s.position += n;
    return n;
}

// Answers the logical position without a system call.
ZPOS64_T ZCALLBACK tell_cached(voidpf, voidpf stream) { return stream_of(stream).position; }

long ZCALLBACK seek_cached(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    cached_stream& s = stream_of(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        // Setting or moving the position costs nothing; the next read finds out whether the cache
        // still covers it.
        s.position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        s.position += offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        // Only an end-relative seek needs the file, to learn where its end lies.
        if (s.plain->zseek64_file(s.plain->opaque, s.file, offset, origin) != 0) return -1;
        s.position = s.plain->ztell64_file(s.plain->opaque, s.file);
        return 0;
    default:
        return -1;
    }
}

int ZCALLBACK close_cached(voidpf, voidpf stream) {
    cached_stream* s = &stream_of(stream);
    // Closes through the plain table, which also frees its system_file, then frees the cache.
    int result = s->plain->zclose_file(s->plain->opaque, s->file);
    delete s;
    return result;
}

int ZCALLBACK error_cached(voidpf, voidpf stream) {
    cached_stream& s = stream_of(stream);
    return s.plain->zerror_file(s.plain->opaque, s.file);
}

}  // namespace

voidpf ZCALLBACK cached_zip_io::open_stream(voidpf opaque, const void* filename, int mode) {
    auto* io = static_cast<cached_zip_io*>(opaque);
    voidpf file = io->plain_.zopen64_file(io->plain_.opaque, filename, mode);
    // opened_ holds only the newest stream and is null after a failed open.
    io->opened_ = file ? new cached_stream{&io->plain_, file} : nullptr;
    return io->opened_;
}

cached_zip_io::cached_zip_io() {
    plain_.zopen64_file = open_system;
    plain_.zread_file = read_system;
    plain_.zwrite_file = write_system;
    plain_.ztell64_file = tell_system;
    plain_.zseek64_file = seek_system;
    plain_.zclose_file = close_system;
    plain_.zerror_file = error_system;
    // The plain callbacks ignore their opaque argument.
    plain_.opaque = nullptr;
    cached_.zopen64_file = open_stream;
    cached_.zread_file = read_cached;
    cached_.zwrite_file = write_cached;
    cached_.ztell64_file = tell_cached;
    cached_.zseek64_file = seek_cached;
    cached_.zclose_file = close_cached;
    cached_.zerror_file = error_cached;
    cached_.opaque = this;
}

}  // namespace brevano
