/*
 * Adapts the system's file calls to kkval paths and buffers. open_file turns a C-style mode into
 * an open request, and the read, write, seek and size calls pass a handle through to the system
 * calls, adjusting what they answer. read_file combines them: it opens the file, seeks to the end
 * for its size, seeks back, and reads until it has the whole size.
 */
#include "files/file_io.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

#include <climits>

namespace brevano {

file_handle open_file(const kkval& path, const kkval& mode) {
    kkval lower = mode;
    lower.to_lower();
    std::string m = text_of(lower);
    // Only the second byte is checked for '+': "r+" gives read and write, and "rb+" gives read
    // only.
    const bool plus = m.size() > 1 && m[1] == '+';
    os::open_request request;
    // An empty mode sets no access, only permission to open folders. Any first letter other than
    // r, w or a leaves the request at its defaults.
    if (m.empty()) {
        request.allow_folder = true;  // a size and time query, folders too
    } else if (m[0] == 'r') {
        request.access = plus ? os::file_access::read_write : os::file_access::read;
    } else if (m[0] == 'w') {
        request.access = plus ? os::file_access::read_write : os::file_access::write;
        request.disposition = os::file_disposition::create_or_truncate;
    } else if (m[0] == 'a') {
        request.access = plus ? os::file_access::read_write : os::file_access::write;
        request.disposition = os::file_disposition::open_or_create;
        request.to_end = true;
    }
    return os::open_file(path_text(path), request);
}

bool close_file(file_handle h) { return os::close_file(h); }

int read_bytes(file_handle h, char* buffer, int n) {
    // An invalid handle or a non-positive n answers 0 without calling the system.
    if (h == invalid_file_handle || n <= 0) return 0;
    const int r = os::read_file(h, buffer, n);
    // the system's own end-of-file answer (-1) is no failure; every other
    // code below zero is one
    if (r >= 0) return r;
    return r == -1 ? 0 : read_failed;
}

int read_bytes(kkval& buf, int n, file_handle h) {
    kkchar& bytes = buf.bytes();
    // Sized to n so the read can fill it, then cut to what arrived; a negative n gives length 0.
    bytes.set_length(n > 0 ? n : 0);
    const int r = read_bytes(h, bytes.data(), n);
    // Both the end of the file (0) and read_failed leave buf empty.
    bytes.set_length(r > 0 ? r : 0);
    return r;
}

int write_bytes(kkval& buf, int n, file_handle h) {
    kkchar& bytes = buf.bytes();
    // Never more than the buffer holds: with 10 bytes and n = 50, at most 10 are written.
    if (n > bytes.length()) n = bytes.length();
    return os::write_file(h, bytes.data(), n);
}

std::int64_t seek(file_handle h, std::int64_t distance, seek_origin origin) {
    os::seek_origin o = origin == seek_origin::begin ? os::seek_origin::begin
                      : origin == seek_origin::current ? os::seek_origin::current
                                                       : os::seek_origin::end;
    return os::seek(h, distance, o);
}

std::int64_t file_size(file_handle h) { return os::file_size(h); }

std::int64_t file_size(const kkval& path) {
    // The empty mode opens even folders, for the size alone.
    file_handle h = open_file(path, "");
    std::int64_t size = file_size(h);
    close_file(h);
    return size;
}

bool read_file(const kkval& path, kkval& out) {
    file_handle h = open_file(path, "r");
    if (h == invalid_file_handle) return false;
    std::int64_t size = seek(h, 0, seek_origin::end);
    // Reads take an int count, so a size above INT_MAX is refused; the seek back to the start must
    // land at 0.
    if (size < 0 || size > INT_MAX || seek(h, 0, seek_origin::begin) != 0) {
        close_file(h);
        return false;
    }
    // Nothing is read and out keeps what it held.
    if (size == 0) {
        close_file(h);
        return true;
    }
    // A single read may deliver less than asked for; keep reading until the
    // whole size is in or the file ends early.
    kkchar& bytes = out.bytes();
    const int want = static_cast<int>(size);
    bytes.set_length(want);
    int got = 0;
    while (got < want) {
        int r = os::read_file(h, bytes.data() + got, want - got);
        if (r <= 0) break;
        got += r;
    }
    // A short file leaves out holding only the bytes read, and the answer is false.
    bytes.set_length(got);
    close_file(h);
    return got == want;
}

}  // namespace brevano
