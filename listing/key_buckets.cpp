/*
 * add encodes each record as a length-prefixed key followed by a length-prefixed text. It puts the
 * record into the buffer of the bucket picked by the key's byte at depth, and appends that buffer
 * to the bucket's file once it reaches buffer_limit. flush_all writes whatever is left. The path
 * of the first failed write is kept, and it makes every later flush answer false. bucket_reader
 * decodes the same lengths, refilling its buffer 64 KiB at a time.
 */
#include "listing/key_buckets.h"

#include <algorithm>

namespace brevano {

namespace {

// Each bucket holds this much before it is appended to its file: 257 of
// them stay far below the memory a site build may use.
constexpr std::size_t buffer_limit = 32 * 1024;

// The length is written 7 bits per byte, low bits first, with the high bit set on every byte but
// the last: 300 becomes 0xAC, 0x02.
void append_length(std::uint64_t n, std::string& out) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

}  // namespace

std::string path_inside(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

key_buckets::key_buckets(std::string folder, std::string name_stem, std::size_t depth)
    : folder_(std::move(folder)), name_stem_(std::move(name_stem)), depth_(depth) {}

key_buckets::~key_buckets() = default;

void key_buckets::add(std::string_view key, std::string_view text) {
    // Example with depth 2: "ab" goes to bucket 0, while "abc" goes to 1 + 'c' = 100.
    const int i = key.size() <= depth_ ? 0 : 1 + static_cast<unsigned char>(key[depth_]);
    std::string& buffer = buffers_[static_cast<std::size_t>(i)];
    append_length(key.size(), buffer);
    buffer.append(key);
    append_length(text.size(), buffer);
    buffer.append(text);
    bucket& b = buckets_[static_cast<std::size_t>(i)];
    ++b.records;
    b.text_bytes += text.size();
    if (buffer.size() >= buffer_limit) flush(i);
}

bool key_buckets::flush(int i) {
    std::string& buffer = buffers_[static_cast<std::size_t>(i)];
    // When nothing is buffered, no file is opened and only earlier failures count.
    if (buffer.empty()) return failed_path_.empty();
    bucket& b = buckets_[static_cast<std::size_t>(i)];
    // The name is fixed at the first spill: stem "names" and bucket 100 give "names-100".
    if (b.file.empty()) b.file = path_inside(folder_, name_stem_ + "-" + std::to_string(i));
    os::open_request request;
    request.access = os::file_access::write;
    request.disposition = os::file_disposition::open_or_create;
    // Appending keeps each flush's records after those of the flushes before it.
    request.to_end = true;
    const os::handle file = os::open_file(b.file, request);
    bool written = file != os::invalid_handle;
    for (std::size_t at = 0; written && at < buffer.size();) {
        // Writes go out in pieces of at most 1 MiB, so each count fits an int.
        const int piece = static_cast<int>(std::min<std::size_t>(buffer.size() - at, 1 << 20));
        written = os::write_file(file, buffer.data() + at, piece) == piece;
        at += static_cast<std::size_t>(piece);
    }
    written = os::close_file(file) && written;
    buffer.clear();
    buffer.shrink_to_fit();
    // Only the first failing file is remembered.
    if (!written && failed_path_.empty()) failed_path_ = b.file;
    return failed_path_.empty();
}

bool key_buckets::flush_all() {
    // Every bucket is flushed, even after a failure.
    for (int i = 0; i < count; ++i) flush(i);
    return failed_path_.empty();
}

bucket_reader::bucket_reader(const std::string& path) {
    os::open_request request;
    request.access = os::file_access::read;
    file_ = os::open_file(path, request);
    failed_ = file_ == os::invalid_handle;
}

bucket_reader::~bucket_reader() { os::close_file(file_); }

bool bucket_reader::fill(std::size_t need) {
    if (buffer_.size() - at_ >= need) return true;
    // Consumed bytes are dropped first, so the buffer holds only unread data.
    buffer_.erase(0, at_);
    at_ = 0;
    char piece[64 * 1024];
    while (!failed_ && buffer_.size() < need) {
        const int n = os::read_file(file_, piece, static_cast<int>(sizeof piece));
        // A return of 0 is the end of the file: the loop stops without a failure, and the answer
        // tells whether need was met.
        if (n < 0) failed_ = true;
        if (n <= 0) break;
        buffer_.append(piece, static_cast<std::size_t>(n));
    }
    return buffer_.size() >= need;
}

bool bucket_reader::read_length(std::uint64_t& n) {
    n = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (!fill(1)) {
            if (shift) failed_ = true;  // cut inside a length
            return false;
        }
        const unsigned char b = static_cast<unsigned char>(buffer_[at_++]);
        n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        // A byte without the high bit ends the length: 0xAC, 0x02 gives 44 | 2 << 7 = 300.
        if (b < 0x80) return true;
    }
    // Ten bytes with no ending byte are taken as a corrupt file.
    failed_ = true;
    return false;
}

bool bucket_reader::next(std::string& key, std::string& text) {
    if (failed_) return false;
    std::uint64_t n;
    // read_length answers false without setting failed_ at a clean end between records.
    if (!read_length(n)) return false;  // the end, when nothing of a record was read
    if (!fill(n)) {
        failed_ = true;
        return false;
    }
    key.assign(buffer_, at_, n);
    at_ += n;
    // Once a key is read, a missing or short text is a failure.
    if (!read_length(n) || !fill(n)) {
        failed_ = true;
        return false;
    }
    text.assign(buffer_, at_, n);
    at_ += n;
    return true;
}

}  // namespace brevano
