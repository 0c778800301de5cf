#include "settings/settings_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

using brevano::settings_file;
using brevano::kkval;

// A data table of n entries, as the extension tables hold them, written once
// to a temporary file and read back on every iteration.
void reading_a_table(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::random_device rd;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("settings-file-bench-" + std::to_string(rd()) + ".txt")).string();
    settings_file table;
    for (int i = 0; i < n; ++i) {
        table.add(kkval("ext"), kkval(("e" + std::to_string(i)).c_str()));
        table.add(kkval("descr"), kkval(("Document & \"file\" n\xb0 " + std::to_string(i)).c_str()));
    }
    if (!table.write(kkval(file.c_str()))) state.SkipWithError("cannot write the table");
    for (auto _ : state) {
        settings_file read;
        benchmark::DoNotOptimize(read.read(kkval(file.c_str())));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(reading_a_table)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
