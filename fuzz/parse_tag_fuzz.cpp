// The text of one tag split into its name and attributes.
#include <cstddef>
#include <cstdint>

#include "core/kkhash.h"
#include "fuzz/fuzz_input.h"
#include "markup/kksgml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    kkval text = fuzz_value(data + 1, size - 1);
    kkval name;
    kkhash attributes;
    kksgml::parse_tag(text.text(), text.length(), name, &attributes, flags & 1, flags & 2, flags & 4);
    return 0;
}
