// Writes a site's search index without a site around it, for the browser
// check of the search box and for the benchmark of ten million names:
//   site_search_writer OUTDIR DATA_FOLDER --stdin [SHARD_LIMIT]
//                                                      entries from standard input, each five fields ended
//                                                      by NUL: path, page, "d" or "f", size, time
//   site_search_writer OUTDIR DATA_FOLDER --made-up N  N made-up names in folders of 1,000
//   site_search_writer --markup SITE_ROOT              the search box of a page
// and prints what it wrote: entries, shards, the largest shard in bytes and the time taken.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "listing/site_search_index.h"

namespace {

std::string system_form(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

const char* const words[] = {"annual", "report", "photo", "holiday", "draft", "final", "invoice", "scan",
                             "budget", "notes", "summer", "winter", "backup", "music", "video", "letter",
                             "project", "plan", "meeting", "minutes", "contract", "thesis", "chapter", "figure",
                             "table", "data", "export", "import", "build", "release", "source", "test"};
const char* const extensions[] = {"txt", "jpg", "pdf", "png", "docx", "mp3", "csv", "tar.gz"};

// The name of made-up entry i: two words and a number, the same for the same i.
std::string made_up_name(std::uint64_t i) {
    std::uint64_t h = i * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
    const char* first = words[h % 32];
    const char* second = words[(h >> 5) % 32];
    return std::string(first) + " " + second + " " + std::to_string(i) + "." + extensions[(h >> 10) % 8];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brevano;
    if (argc == 3 && std::strcmp(argv[1], "--markup") == 0) {
        std::cout << site_search_markup(argv[2]);
        return 0;
    }
    if (argc < 4) {
        std::cerr << "usage: site_search_writer OUTDIR DATA_FOLDER --stdin [SHARD_LIMIT] | --made-up N\n"
                     "       site_search_writer --markup SITE_ROOT\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool from_stdin = std::strcmp(argv[3], "--stdin") == 0;
    const std::uint64_t limit = from_stdin && argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1000000;
    site_search_index index(system_form(argv[1]), system_form(argv[2]), limit);
    std::uint64_t entries = 0;
    if (std::strcmp(argv[3], "--made-up") == 0 && argc == 5) {
        const std::uint64_t n = std::strtoull(argv[4], nullptr, 10);
        char folder[32], page[48];
        for (std::uint64_t i = 0; i < n; ++i) {
            std::snprintf(folder, sizeof folder, "folder %05llu", static_cast<unsigned long long>(i / 1000));
            std::snprintf(page, sizeof page, "folder%%20%05llu/index.html", static_cast<unsigned long long>(i / 1000));
            const std::string path = std::string(folder) + "/" + made_up_name(i);
            index.add({path, false, i % 100000, 1600000000 + static_cast<std::int64_t>(i % 100000000), page});
            ++entries;
        }
    } else if (from_stdin) {
        std::vector<std::string> fields;
        std::string field;
        for (int c; (c = std::getchar()) != EOF;) {
            if (c != 0) {
                field += static_cast<char>(c);
                continue;
            }
            fields.push_back(field);
            field.clear();
            if (fields.size() < 5) continue;
            index.add({fields[0], fields[2] == "d", std::strtoull(fields[3].c_str(), nullptr, 10),
                       std::strtoll(fields[4].c_str(), nullptr, 10), fields[1]});
            fields.clear();
            ++entries;
        }
    } else {
        std::cerr << "unknown source of entries: " << argv[3] << "\n";
        return 2;
    }
    const build_outcome done = index.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done.ok()) {
        std::cerr << "the index was not written: " << done.path << "\n";
        return 1;
    }
    std::cout << "entries " << entries << " shards " << index.shard_count() << " largest " << index.largest_shard()
              << " seconds " << seconds << "\n";
    return 0;
}
