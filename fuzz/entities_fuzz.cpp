// Numeric and named references decoded in a value.
#include <cstddef>
#include <cstdint>

#include "core/kkhash.h"
#include "fuzz/fuzz_input.h"
#include "markup/entity_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    // The first byte is a flag and the rest is the value, so an empty input has nothing to run.
    if (size == 0) return 0;
    // The map is built once per process. The replacement of "long" itself holds a numeric
    // reference, a named one and a reference to "long".
    static const kkhash entities = [] {
        kkhash map;
        map.set(kkval("amp"), kkval("&"));
        map.set(kkval("lt"), kkval("<"));
        map.set(kkval("nbsp"), kkval("\xc2\xa0"));
        map.set(kkval("long"), kkval("&#38;&amp;&long;"));
        return map;
    }();
    kkval value = fuzz_value(data + 1, size - 1);
    // The low bit of the flag byte picks the third argument.
    decode_entities(value, entities, data[0] & 1);
    return 0;
}
