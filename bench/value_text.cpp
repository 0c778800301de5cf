#include "core/kkval.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using brevano::kkchar;
using brevano::kkval;

constexpr int files = 100000;

// A listing turns every size into text: the buffer of each value is reused
// from one rendering to the next.
void rendering_sizes(benchmark::State& state) {
    std::vector<kkval> sizes;
    for (int i = 0; i < files; ++i) sizes.emplace_back(std::int64_t{5368709120} + i * 977);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const kkval& v : sizes) total += static_cast<std::size_t>(v.length());
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(rendering_sizes)->Unit(benchmark::kMillisecond);

// Every name is escaped once for the page; most need nothing, some hold
// UTF-8 or markup characters.
void escaping_names(benchmark::State& state) {
    const char* names[] = {"report-2024.pdf", "caf\xC3\xA9 & bar.txt", "a<b>.html", "plain_name.c"};
    std::vector<kkchar> source;
    for (int i = 0; i < files; ++i) source.emplace_back(names[i % 4]);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<kkchar> work = source;
        state.ResumeTiming();
        for (kkchar& name : work) name.html_escape();
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(escaping_names)->Unit(benchmark::kMillisecond);

// Sorting compares names bytewise, many times per entry.
void comparing_names(benchmark::State& state) {
    std::vector<kkval> names;
    for (int i = 0; i < files; ++i) names.emplace_back(("folder/file_" + std::to_string(i * 7919 % files)).c_str());
    for (auto _ : state) {
        int order = 0;
        for (int i = 1; i < files; ++i) order += names[i].compare(names[i - 1]) < 0;
        benchmark::DoNotOptimize(order);
    }
    state.SetItemsProcessed(state.iterations() * (files - 1));
}
BENCHMARK(comparing_names)->Unit(benchmark::kMillisecond);

}  // namespace
