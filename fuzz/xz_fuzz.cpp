// xz data (streams one after another, under a memory limit) decoded in pieces, as a compressed tar is read.
#include <cstddef>
#include <cstdint>

#include "files/stream_decoder.h"
#include "fuzz/decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    decode_fuzz_input(make_xz_decoder(), data, size);
    return 0;
}
