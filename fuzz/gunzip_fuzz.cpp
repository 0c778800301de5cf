// A gzip file decompressed into another file.
#include <cstddef>
#include <cstdint>

#include "files/gunzip_to_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    // The target path is built once, so every input unpacks over the same file in the temp folder.
    static const kkval target(fuzz_temp_path("unpacked.tar").c_str());
    (void)gunzip_to_file(fuzz_file("packed.tar.gz", data, size), target);
    return 0;
}
