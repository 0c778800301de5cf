#include "files/stream_decoder.h"

#include <lzma.h>

#include <cstdint>

namespace brevano {

namespace {

// xz from liblzma, streams one after another read as one. A stream names
// the dictionary it needs in its header, up to 4 GiB: the memory limit
// refuses what a file of any size could ask for.
class xz_decoder : public stream_decoder {
public:
    xz_decoder() {
        ready_ = lzma_stream_decoder(&stream_, default_decoder_memory_limit, LZMA_CONCATENATED) == LZMA_OK;
    }
    ~xz_decoder() override { lzma_end(&stream_); }
    xz_decoder(const xz_decoder&) = delete;
    xz_decoder& operator=(const xz_decoder&) = delete;

    status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                  std::size_t out_size, std::size_t& out_used) override {
        if (!ready_) return status::bad_data;
        stream_.next_in = reinterpret_cast<const std::uint8_t*>(in);
        stream_.avail_in = in_size;
        stream_.next_out = reinterpret_cast<std::uint8_t*>(out);
        stream_.avail_out = out_size;
        // no input left means the file has ended: the decoder checks that
        // the last stream is whole
        const lzma_ret code = lzma_code(&stream_, in_size == 0 ? LZMA_FINISH : LZMA_RUN);
        in_used += in_size - stream_.avail_in;
        out_used += out_size - stream_.avail_out;
        if (code == LZMA_STREAM_END) return status::end;
        if (code == LZMA_MEMLIMIT_ERROR) return status::memory_limit;
        return code == LZMA_OK || (code == LZMA_BUF_ERROR && in_size > 0) ? status::going_on : status::bad_data;
    }

    void limit_memory(std::uint64_t bytes) override {
        if (ready_) lzma_memlimit_set(&stream_, bytes > 0 ? bytes : 1);
    }
    // what the stream's header asked for, once it refused to go on
    std::uint64_t memory_needed() const override { return lzma_memusage(&stream_); }

private:
    lzma_stream stream_ = LZMA_STREAM_INIT;
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<stream_decoder> make_xz_decoder() { return std::make_unique<xz_decoder>(); }

}  // namespace brevano
