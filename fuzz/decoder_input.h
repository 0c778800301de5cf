#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "files/stream_decoder.h"

namespace brevano {

// Decodes the fuzzer's bytes as the tar readers do: in pieces (of an odd
// size, so that headers and checks fall across them), into a small buffer,
// then with no input for the end of the file, until the decoder ends, fails
// or is stuck. The output is dropped past a bound, and the memory limit is
// lower than the program's, so that a run stays fast.
inline void decode_fuzz_input(std::unique_ptr<stream_decoder> decoder, const std::uint8_t* data,
                              std::size_t size) {
    if (!decoder) return;
    decoder->limit_memory(std::uint64_t(32) << 20);
    constexpr std::size_t piece = 4093;
    constexpr std::size_t most_output = std::size_t(64) << 20;
    char out[16384];
    std::size_t at = 0, total = 0;
    for (;;) {
        const std::size_t in_size = size - at < piece ? size - at : piece;
        std::size_t used = 0, given = 0;
        const stream_decoder::status status =
            decoder->decode(reinterpret_cast<const char*>(data) + at, in_size, used, out, sizeof out, given);
        at += used;
        total += given;
        if (status == stream_decoder::status::memory_limit) (void)decoder->memory_needed();
        if (status != stream_decoder::status::going_on || total > most_output) return;
        if (used == 0 && given == 0 && (in_size == 0 || at < size)) return;  // stuck
    }
}

}  // namespace brevano
