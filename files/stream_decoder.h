#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brevano {

// The memory a decoder may take for its window and tables unless its caller
// allows more: enough for everything the formats' own tools make at their
// usual levels, and far from what a hostile header may ask for.
constexpr std::uint64_t default_decoder_memory_limit = std::uint64_t(128) << 20;

// One compression format around a tar: fed the bytes of the file in pieces,
// it gives the bytes of the tar. Each format's decoder comes from its own
// library; a build without that library has none (make_* gives null).
class stream_decoder {
public:
    enum class status {
        going_on,      // more input or more room may give more output
        end,           // the compressed data ended
        bad_data,      // not data of this format, damaged, or cut short
        memory_limit,  // the data asks for more memory than the limit allows
    };
    virtual ~stream_decoder() = default;
    // Decodes what it can of in[0, in_size) into out[0, out_size): the
    // bytes taken and given are added to in_used and out_used. No input
    // (in_size 0) means that the file has ended: the data must end too.
    virtual status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                          std::size_t out_size, std::size_t& out_used) = 0;
    // Sets the most memory the decoder may take (before the first decode);
    // a format whose decoder needs little of it, always, ignores it.
    virtual void limit_memory(std::uint64_t /*bytes*/) {}
    // After memory_limit: what the data asked for, or 0 when the format does
    // not tell.
    virtual std::uint64_t memory_needed() const { return 0; }
};

std::unique_ptr<stream_decoder> make_gzip_decoder();
std::unique_ptr<stream_decoder> make_bzip2_decoder();
std::unique_ptr<stream_decoder> make_xz_decoder();
std::unique_ptr<stream_decoder> make_zstd_decoder();

}  // namespace brevano
