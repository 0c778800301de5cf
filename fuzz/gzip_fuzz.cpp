// gzip data (members one after another, each with its check and length) decoded in pieces, as a compressed tar is read.
#include <cstddef>
#include <cstdint>

#include "files/stream_decoder.h"
#include "fuzz/decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    decode_fuzz_input(make_gzip_decoder(), data, size);
    return 0;
}
