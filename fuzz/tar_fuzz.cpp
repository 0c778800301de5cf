// A tar archive read from a file into a tree.
#include <cstddef>
#include <cstdint>

#include "files/file_tree.h"
#include "files/read_tar.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkfile_tree tree;
    (void)read_tar(fuzz_file("archive.tar", data, size), tree);
    return 0;
}
