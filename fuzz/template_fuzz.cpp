// A KKI template run over a small store, read in pieces as the program does.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/kkhash_array.h"
#include "fuzz/fuzz_input.h"
#include "template/run_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    static const kkhash_array store = [] {
        kkhash_array s;
        for (const char* name : {"a", "b", "c"}) s.add(kkval("names"), kkval(name));
        for (int i : {3, 1, 2}) s.add(kkval("sizes"), kkval(i));
        s.add(kkval("title"), kkval("A & B <i>"));
        s.add(kkval("empty"), kkval(""));
        return s;
    }();
    // Small pieces, so that directives are cut between them.
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    std::size_t at = 0;
    std::size_t written = 0;
    run_template(
        store,
        [&](kkval& out, int32_t max_bytes) {
            const std::size_t n = std::min({piece, static_cast<std::size_t>(max_bytes), size - at});
            out = fuzz_value(data + at, n);
            at += n;
            return static_cast<int32_t>(n);
        },
        [&](kkval& chunk) { written += static_cast<std::size_t>(chunk.length()); });
    return 0;
}
