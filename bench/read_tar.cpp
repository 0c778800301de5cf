#include "core/kkval.h"
#include "files/file_tree.h"
#include "files/read_tar.h"
#include "tests/support/archive_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace brevano {
namespace {

// A tar of count members of size bytes each; the data are holes in the file,
// so that building it is quick and reading it measures the reader.
std::string make_archive(int count, std::uint64_t size) {
    std::string name =
        "brevano-bench-" + std::to_string(count) + "x" + std::to_string(size) + ".tar";
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < count; ++i) {
        test::tar_entry e;
        e.name = "folder/member-" + std::to_string(i) + ".bin";
        e.size_field = test::octal(size, 12);
        out << test::tar_header_block(e);
        out.seekp(static_cast<std::streamoff>((size + 511) / 512 * 512), std::ios::cur);
    }
    out << test::end_blocks();
    return path;
}

void read_archive(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::uint64_t size = static_cast<std::uint64_t>(state.range(1));
    std::string path = make_archive(count, size);
    kkval name(path.c_str());
    for (auto _ : state) {
        kkfile_tree tree;
        bool ok = read_tar(name, tree).code == source_code::read;
        benchmark::DoNotOptimize(ok);
        if (!ok || tree.count() != count) state.SkipWithError("archive not read");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * size));
    std::filesystem::remove(path);
}

BENCHMARK(read_archive)
    ->Args({10000, 1000})       // many small members
    ->Args({16, 64 << 20})      // 1 GiB in a few large ones
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevano
