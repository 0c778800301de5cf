// The file tree's passes over large folders and archives: placing archive
// members by path, the filter pass and the folder scan.

#include "core/kkarr.h"
#include "files/file_tree.h"
#include "files/path_names.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace brevano {
namespace {

// n files placed one by one under one folder, as an archive of one flat
// folder is read.
void BM_AttachFlatFolder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kkfile_tree tree;
        kkfile_node* folder = new kkfile_node;
        folder->name = "photos";
        folder->is_folder = 1;
        tree.append_top_level(folder);
        for (int i = 0; i < n; ++i) {
            kkfile_node* f = new kkfile_node;
            f->name = ("photos\\img" + std::to_string(i) + ".jpg").c_str();
            attach_by_path(tree, f);
        }
        benchmark::DoNotOptimize(tree.first());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AttachFlatFolder)->Arg(1000)->Arg(10000)->Arg(50000);

// The filter pass over n files with three include masks and one skip mask.
void BM_PruneFiles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kkarr include, skip, folders, none;
    split_mask_list(kkval("*.htm;*.html;*.txt"), include);
    split_mask_list(kkval("~*"), skip);
    split_mask_list(kkval("*"), folders);
    filter_set f;
    f.file_include = &include;
    f.file_skip = &skip;
    f.folder_include = &folders;
    f.folder_skip = &none;
    const char* extensions[] = {".htm", ".txt", ".jpg", ".html"};
    for (auto _ : state) {
        state.PauseTiming();
        kkfile_tree tree;
        for (int i = 0; i < n; ++i) {
            kkfile_node* node = new kkfile_node;
            node->name = ("page" + std::to_string(i) + extensions[i % 4]).c_str();
            tree.append_top_level(node);
        }
        state.ResumeTiming();
        prune(tree, f);
        benchmark::DoNotOptimize(tree.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PruneFiles)->Arg(10000)->Arg(100000);

// Scanning one folder of n files.
void BM_ScanFolder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    namespace fs = std::filesystem;
    const fs::path saved = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("brevano-bench-scan-" + std::to_string(n));
    fs::create_directories(dir);
    for (int i = 0; i < n; ++i) std::ofstream(dir / ("f" + std::to_string(i))) << i;
    for (auto _ : state) {
        kkfile_tree tree;
        scan_folder(kkval(dir.string().c_str()), tree, kkval("*"));
        benchmark::DoNotOptimize(tree.count());
    }
    fs::current_path(saved);
    fs::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanFolder)->Arg(10000);

}  // namespace
}  // namespace brevano
