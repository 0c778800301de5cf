// An archive source read as the program reads it: a file whose name has no
// extension, so that its first bytes name its kind, then the decoder of that
// kind and the tar or zip reader, into a tree.
#include <cstddef>
#include <cstdint>

#include "files/file_tree.h"
#include "fuzz/fuzz_input.h"
#include "listing/listing_parameters.h"
#include "listing/read_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkfile_tree tree;
    listing_parameters p;
    p.decoder_memory_limit = std::uint64_t(32) << 20;  // lower than the program's, for speed
    (void)read_archive(fuzz_file("archive", data, size), tree, p);
    return 0;
}
