#include "files/stream_decoder.h"

#include <bzlib.h>

#include <limits>

namespace brevano {

namespace {

// bzip2 from libbz2; streams written one after another (as parallel
// compressors write them) are read as one. Bytes after a whole stream that
// do not start another one are passed over, as bunzip2 itself does.
class bzip2_decoder : public stream_decoder {
public:
    bzip2_decoder() { ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
    ~bzip2_decoder() override {
        if (ready_) BZ2_bzDecompressEnd(&stream_);
    }
    bzip2_decoder(const bzip2_decoder&) = delete;
    bzip2_decoder& operator=(const bzip2_decoder&) = delete;

    status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                  std::size_t out_size, std::size_t& out_used) override {
        if (!ready_) return status::bad_data;
        if (passing_rest_) {
            in_used += in_size;
            return in_size == 0 ? status::end : status::going_on;
        }
        if (ended_) {
            if (in_size == 0) return status::end;
            if (!starts_stream(in, in_size)) {
                passing_rest_ = true;
                in_used += in_size;
                return status::going_on;
            }
            // another stream follows
            BZ2_bzDecompressEnd(&stream_);
            stream_ = bz_stream{};
            ended_ = false;
            ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
            if (!ready_) return status::bad_data;
        }
        constexpr std::size_t most = std::numeric_limits<unsigned>::max();
        stream_.next_in = const_cast<char*>(in);
        stream_.avail_in = static_cast<unsigned>(in_size < most ? in_size : most);
        stream_.next_out = out;
        stream_.avail_out = static_cast<unsigned>(out_size < most ? out_size : most);
        const unsigned in_before = stream_.avail_in, out_before = stream_.avail_out;
        const int code = BZ2_bzDecompress(&stream_);
        in_used += in_before - stream_.avail_in;
        out_used += out_before - stream_.avail_out;
        if (code == BZ_STREAM_END) {
            ended_ = true;
            return stream_.avail_in == 0 ? status::end : status::going_on;
        }
        return code == BZ_OK ? status::going_on : status::bad_data;
    }

private:
    // Whether the bytes after a stream may start another: its signature, as
    // far as these bytes reach.
    static bool starts_stream(const char* in, std::size_t in_size) {
        static const char signature[3] = {'B', 'Z', 'h'};
        for (std::size_t i = 0; i < in_size && i < sizeof signature; ++i)
            if (in[i] != signature[i]) return false;
        return true;
    }

    bz_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
    bool passing_rest_ = false;  // the bytes after the last stream
};

}  // namespace

std::unique_ptr<stream_decoder> make_bzip2_decoder() { return std::make_unique<bzip2_decoder>(); }

}  // namespace brevano
