// A zip archive read in place from memory into a tree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file_tree.h"
#include "files/read_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkfile_tree tree;
    (void)read_zip_bytes(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    return 0;
}
