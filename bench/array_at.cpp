#include "core/kkarr.h"

#include <benchmark/benchmark.h>

namespace {

using brevano::kkarr;
using brevano::kkval;

void fill(kkarr& list, int32_t n) {
    for (int32_t i = 0; i < n; ++i) list.push_back_copy(kkval(i));
}

void report(benchmark::State& state, int32_t n) {
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

// A template loop reads element i of many parallel lists for i = 0 ... n-1:
// the whole pass must grow linearly with n.
void reading_every_position_in_order(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    kkarr list;
    fill(list, n);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < n; ++i) sum += list.at(i).as_int();
        benchmark::DoNotOptimize(sum);
    }
    report(state, n);
}
BENCHMARK(reading_every_position_in_order)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The floor: the same pass following the links by hand. At 10^6 elements
// the list outgrows the processor caches and both passes pay for memory.
void following_the_links(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    kkarr list;
    fill(list, n);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const brevano::kkarrnode* node = list.head(); node; node = node->next()) {
            sum += node->value.as_int();
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, n);
}
BENCHMARK(following_the_links)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
