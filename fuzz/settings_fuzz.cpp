// A settings file or data table as settings_file reads it, whole and for a record.
#include <cstddef>
#include <cstdint>

#include "settings/settings_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    const kkval file = fuzz_file("settings.xml", data, size);
    settings_file settings;
    if (settings.read(file)) {
        kkval key;
        kkarr* values = nullptr;
        while (settings.next(key, values)) {
        }
    }
    // as a settings record reads it: the first values of a few keys
    settings_file record;
    (void)record.read_first_values(file, {"path", "mask", "format"});
    return 0;
}
