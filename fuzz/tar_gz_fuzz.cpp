// A gzip-compressed tar read from a file into a tree, inflated on the read
// ahead's second thread while the tar reader takes the pieces.
#include <cstddef>
#include <cstdint>

#include "files/file_tree.h"
#include "files/read_tar.h"
#include "files/stream_decoder.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkfile_tree tree;
    (void)read_compressed_tar(fuzz_file("archive.tar.gz", data, size), tree, make_gzip_decoder());
    return 0;
}
