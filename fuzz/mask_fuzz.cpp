// A ";"-separated wildcard list turned into patterns, compiled and matched.
#include <cstddef>
#include <cstdint>

#include "core/kkarr.h"
#include "files/path_names.h"
#include "fuzz/fuzz_input.h"
#include "platform/compiled_pattern.h"
#include "platform/regex_library.h"
#include "markup/regex_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevano;
    // The regex library is loaded once; without it, every input is skipped.
    static const bool bound = load_regex_library();
    if (!bound) return 0;
    kkval text = fuzz_value(data, size);
    // wildcard_to_regex changes its argument in place, so it works on a copy and text stays the
    // raw list for split_mask_list.
    kkval single = text;
    wildcard_to_regex(single);
    kkarr masks;
    split_mask_list(text, masks);
    for (const kkarrnode* node = masks.head(); node; node = node->next()) {
        compiled_pattern pattern(node->value.text(), regex_icase | regex_nosub);
        // Each compiled pattern is matched against a fixed file name and against the raw input
        // itself.
        pattern.matches("index.htm");
        pattern.matches(text.text());
    }
    return 0;
}
