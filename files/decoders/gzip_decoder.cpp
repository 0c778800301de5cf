#include "files/stream_decoder.h"

#include <zlib.h>

#include <limits>

namespace brevano {

namespace {

// gzip from zlib's inflate, which checks each member's CRC-32 and length;
// members one after another are read as one. Bytes after a whole member
// that do not start another one are passed over, as gzip itself does.
// The window is always 32 KiB: no memory limit is needed.
class gzip_decoder : public stream_decoder {
public:
    gzip_decoder() { ready_ = inflateInit2(&stream_, MAX_WBITS + 16) == Z_OK; }
    ~gzip_decoder() override {
        if (ready_) inflateEnd(&stream_);
    }
    gzip_decoder(const gzip_decoder&) = delete;
    gzip_decoder& operator=(const gzip_decoder&) = delete;

    status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                  std::size_t out_size, std::size_t& out_used) override {
        if (!ready_) return status::bad_data;
        if (in_size == 0 && (passing_rest_ || (members_ > 0 && magic_seen_ == 0))) return status::end;
        if (passing_rest_ || !starts_member(in, in_size)) {
            passing_rest_ = true;
            in_used += in_size;
            return status::going_on;
        }
        constexpr std::size_t most = std::numeric_limits<uInt>::max();
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        stream_.avail_in = static_cast<uInt>(in_size < most ? in_size : most);
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = static_cast<uInt>(out_size < most ? out_size : most);
        const uInt in_before = stream_.avail_in, out_before = stream_.avail_out;
        const int code = inflate(&stream_, Z_NO_FLUSH);
        in_used += in_before - stream_.avail_in;
        out_used += out_before - stream_.avail_out;
        switch (code) {
        case Z_STREAM_END:
            // a whole member, its check and length right; another may follow
            ++members_;
            magic_seen_ = 0;
            return inflateReset(&stream_) == Z_OK ? status::going_on : status::bad_data;
        case Z_OK: return status::going_on;
        case Z_BUF_ERROR:
            // no progress: with no input left the member is cut short
            return in_size > 0 ? status::going_on : status::bad_data;
        default: return status::bad_data;
        }
    }

private:
    // Whether the bytes at a member's start may be a member's: the first
    // member always is (inflate judges it); after one, the two magic bytes
    // decide, which may come in two calls.
    bool starts_member(const char* in, std::size_t in_size) {
        static const unsigned char magic[2] = {0x1f, 0x8b};
        if (members_ == 0) return true;
        for (std::size_t i = 0; magic_seen_ < 2 && i < in_size; ++i, ++magic_seen_)
            if (static_cast<unsigned char>(in[i]) != magic[magic_seen_]) return false;
        return true;
    }

    z_stream stream_{};
    bool ready_ = false;
    int members_ = 0;          // whole members read
    int magic_seen_ = 0;       // magic bytes seen at the start of the member being read
    bool passing_rest_ = false;  // the bytes after the last member
};

}  // namespace

std::unique_ptr<stream_decoder> make_gzip_decoder() { return std::make_unique<gzip_decoder>(); }

}  // namespace brevano
