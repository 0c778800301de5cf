// A zip archive read from a file through the reader's cached file functions
// (seeks and short reads served from the cache), into a tree.
#include <cstddef>
#include <cstdint>

#include "files/file_tree.h"
#include "files/read_zip.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkfile_tree tree;
    (void)read_zip(fuzz_file("archive.zip", data, size), tree);
    return 0;
}
