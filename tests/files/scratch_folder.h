#pragma once

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards; the current folder is restored too,
// since the folder scan changes it.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace brevano {
namespace testing_files {

class scratch_folder {
public:
    scratch_folder() : saved_cwd_(std::filesystem::current_path()) {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("brevano-files-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    ~scratch_folder() {
        std::error_code ec;
        std::filesystem::current_path(saved_cwd_, ec);
        std::filesystem::remove_all(root_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    // The path of rel inside the folder, with "/" separators.
    std::string path(const std::string& rel = "") const {
        return rel.empty() ? root_.string() : (root_ / rel).string();
    }
    // The same path as the system writes it, with "\" separators.
    std::string system_path(const std::string& rel = "") const {
        std::string p = path(rel);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    void write(const std::string& rel, const std::string& content) const {
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void folder(const std::string& rel) const { std::filesystem::create_directories(root_ / rel); }

private:
    std::filesystem::path saved_cwd_;
    std::filesystem::path root_;
};

}  // namespace testing_files
}  // namespace brevano
