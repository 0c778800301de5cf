// A settings file or data table as kkcgi reads it.
#include <cstddef>
#include <cstdint>

#include "core/kkcgi.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    kkcgi settings;
    if (settings.read(fuzz_file("settings.xml", data, size))) {
        kkval key;
        kkarr* values = nullptr;
        while (settings.next(key, values)) {
        }
    }
    return 0;
}
