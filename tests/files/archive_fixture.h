#pragma once

#include "core/kkval.h"
#include "files/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brevano {
namespace test {

// A fresh folder under the system's temporary folder, removed afterwards.
class scratch_folder {
public:
    scratch_folder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("brevano-archive-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~scratch_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void write_bytes_to(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tree in pre-order, one line per node: its path through the tree with
// "/" between levels, a folder ending in "/", a file followed by its size.
inline std::vector<std::string> outline(const kkfile_tree& tree) {
    std::vector<std::string> lines;
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        std::string path = n->name.text();
        for (kkfile_node* p = n->parent(); p; p = p->parent())
            path = std::string(p->name.text()) + "/" + path;
        lines.push_back(n->is_folder ? path + "/" : path + " " + std::to_string(n->size));
    }
    return lines;
}

}  // namespace test
}  // namespace brevano
