#include "files/stream_decoder.h"

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader, for the window a refused frame asks for
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>

namespace brevano {

namespace {

// Zstandard from libzstd; frames one after another are read as one. A frame
// names its window in its header: the memory limit caps it.
class zstd_decoder : public stream_decoder {
public:
    zstd_decoder() : stream_(ZSTD_createDStream()) { limit_memory(default_decoder_memory_limit); }
    ~zstd_decoder() override { ZSTD_freeDStream(stream_); }
    zstd_decoder(const zstd_decoder&) = delete;
    zstd_decoder& operator=(const zstd_decoder&) = delete;

    status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                  std::size_t out_size, std::size_t& out_used) override {
        if (!stream_) return status::bad_data;
        // the file ended after a whole frame
        if (in_size == 0 && frame_done_) return status::end;
        if (frame_starts_) {
            // the header of the frame that begins here, for a report
            header_size_ = std::min(in_size, sizeof header_);
            std::memcpy(header_, in, header_size_);
            frame_starts_ = in_size == 0;
        }
        ZSTD_inBuffer input{in, in_size, 0};
        ZSTD_outBuffer output{out, out_size, 0};
        const std::size_t code = ZSTD_decompressStream(stream_, &output, &input);
        in_used += input.pos;
        out_used += output.pos;
        if (ZSTD_isError(code))
            return ZSTD_getErrorCode(code) == ZSTD_error_frameParameter_windowTooLarge ? status::memory_limit
                                                                                      : status::bad_data;
        frame_done_ = code == 0;  // a frame ends here; another may follow
        frame_starts_ = frame_done_;
        // the file has ended and nothing is left to flush: whole, or cut short
        if (in_size == 0 && output.pos == 0) return frame_done_ ? status::end : status::bad_data;
        return status::going_on;
    }

    void limit_memory(std::uint64_t bytes) override {
        if (!stream_) return;
        // the window is what the limit caps: the largest power of two within it
        const ZSTD_bounds bounds = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
        int log = 0;
        while (log < 63 && (std::uint64_t(1) << (log + 1)) <= bytes) ++log;
        ZSTD_DCtx_setParameter(stream_, ZSTD_d_windowLogMax, std::clamp(log, bounds.lowerBound, bounds.upperBound));
    }

    std::uint64_t memory_needed() const override {
        ZSTD_frameHeader header;
        if (ZSTD_getFrameHeader(&header, header_, header_size_) != 0) return 0;
        return header.windowSize;
    }

private:
    ZSTD_DStream* stream_;
    bool frame_done_ = false;
    bool frame_starts_ = true;
    char header_[ZSTD_FRAMEHEADERSIZE_MAX] = {};
    std::size_t header_size_ = 0;
};

}  // namespace

std::unique_ptr<stream_decoder> make_zstd_decoder() { return std::make_unique<zstd_decoder>(); }

}  // namespace brevano
