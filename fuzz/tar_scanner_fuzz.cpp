// The tar scanner over a byte buffer, passing over member data as the
// reader does.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/tar_header.h"
#include "files/tar_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    tar_scanner scanner;
    std::size_t at = 0;
    while (at < size) {
        // Input goes in tar_block_size pieces. A shorter last piece ends the loop if the scanner
        // reports short_block.
        const std::size_t n = std::min(tar_block_size, size - at);
        const tar_scanner::step s = scanner.take(data + at, n);
        at += n;
        if (s == tar_scanner::step::end || s == tar_scanner::step::short_block) break;
        // The member's name is read, so that the parsed header is touched.
        if (s == tar_scanner::step::member) (void)scanner.member().name.size();
        // The pass is capped at the whole blocks left in the input, so at never goes past size.
        // For example, 3 blocks to pass with only 2 left passes 2.
        const std::uint64_t pass = std::min<std::uint64_t>(scanner.blocks_to_pass(), (size - at) / tar_block_size);
        if (pass > 0) {
            scanner.pass_blocks(pass);
            at += static_cast<std::size_t>(pass) * tar_block_size;
        }
    }
    return 0;
}
