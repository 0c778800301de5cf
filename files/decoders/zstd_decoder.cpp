#include "files/stream_decoder.h"

#include <zstd.h>

namespace brevano {

namespace {

// Zstandard from libzstd; frames one after another are read as one.
class zstd_decoder : public stream_decoder {
public:
    zstd_decoder() : stream_(ZSTD_createDStream()) {}
    ~zstd_decoder() override { ZSTD_freeDStream(stream_); }
    zstd_decoder(const zstd_decoder&) = delete;
    zstd_decoder& operator=(const zstd_decoder&) = delete;

    status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                  std::size_t out_size, std::size_t& out_used) override {
        if (!stream_) return status::bad_data;
        ZSTD_inBuffer input{in, in_size, 0};
        ZSTD_outBuffer output{out, out_size, 0};
        const std::size_t code = ZSTD_decompressStream(stream_, &output, &input);
        in_used += input.pos;
        out_used += output.pos;
        if (ZSTD_isError(code)) return status::bad_data;
        frame_done_ = code == 0;  // a frame ends here; another may follow
        // the file has ended and nothing is left to flush: whole, or cut short
        if (in_size == 0 && output.pos == 0) return frame_done_ ? status::end : status::bad_data;
        return status::going_on;
    }

private:
    ZSTD_DStream* stream_;
    bool frame_done_ = false;
};

}  // namespace

std::unique_ptr<stream_decoder> make_zstd_decoder() { return std::make_unique<zstd_decoder>(); }

}  // namespace brevano
