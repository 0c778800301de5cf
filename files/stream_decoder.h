#pragma once

#include <cstddef>
#include <memory>

namespace brevano {

// One compression format around a tar: fed the bytes of the file in pieces,
// it gives the bytes of the tar. Each format's decoder comes from its own
// library; a build without that library has none (make_* gives null).
class stream_decoder {
public:
    enum class status {
        going_on,  // more input or more room may give more output
        end,       // the compressed data ended
        bad_data,  // not data of this format, or damaged
    };
    virtual ~stream_decoder() = default;
    // Decodes what it can of in[0, in_size) into out[0, out_size): the
    // bytes taken and given are added to in_used and out_used.
    virtual status decode(const char* in, std::size_t in_size, std::size_t& in_used, char* out,
                          std::size_t out_size, std::size_t& out_used) = 0;
};

std::unique_ptr<stream_decoder> make_bzip2_decoder();
std::unique_ptr<stream_decoder> make_xz_decoder();
std::unique_ptr<stream_decoder> make_zstd_decoder();

}  // namespace brevano
