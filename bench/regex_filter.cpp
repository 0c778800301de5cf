/*
 * Times one filter over 1000 generated names two ways: regex_match, handed the pattern text on
 * every call, and a compiled_pattern built once per iteration and reused for each name; both count
 * items per name, so their rates compare directly.
 */
#include "platform/compiled_pattern.h"
#include "markup/regex_services.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace brevano;

std::vector<std::string> file_names(int n) {
    std::vector<std::string> names;
    const char* extensions[] = {".htm", ".txt", ".HTML", ".jpg", ".c"};
    // The extensions cycle with i % 5: file-0.htm, file-1.txt, file-2.HTML and so on. With the
    // pattern anchored at both ends, only every fifth name matches, since .HTML has a trailing L.
    for (int i = 0; i < n; ++i) names.push_back("file-" + std::to_string(i) + extensions[i % 5]);
    return names;
}

// Filtering names the way each call compiles its pattern anew.
void filter_compiling_per_name(benchmark::State& state) {
    const std::vector<std::string> names = file_names(1000);
    for (auto _ : state) {
        int kept = 0;
        for (const std::string& name : names) {
            kept += regex_match("^.*\\.htm$", regex_icase, name.c_str(), static_cast<int>(name.size())) == 0;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(filter_compiling_per_name)->Unit(benchmark::kMicrosecond);

// The same filter with the pattern compiled once for all names.
void filter_compiled_once(benchmark::State& state) {
    const std::vector<std::string> names = file_names(1000);
    for (auto _ : state) {
        // The pattern is built inside the timed loop, so its compile cost is charged once per 1000
        // names.
        compiled_pattern htm("^.*\\.htm$", regex_icase | regex_nosub);
        int kept = 0;
        for (const std::string& name : names) kept += htm.matches(name.c_str());
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(filter_compiled_once)->Unit(benchmark::kMicrosecond);

}  // namespace
