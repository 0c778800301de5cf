#pragma once

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards (folders the test made unreadable too);
// the current folder is restored as well, since the folder scan changes it.
// With the small file helpers the tests build their inputs with.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace brevano::test {

namespace fs = std::filesystem;

class temp_folder {
public:
    temp_folder() : saved_cwd_(fs::current_path()) {
        static int serial = 0;
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("brevano-test-" + std::to_string(random()) + "-" + std::to_string(++serial));
        fs::create_directories(path_);
    }
    ~temp_folder() {
        std::error_code ignored;
        fs::current_path(saved_cwd_, ignored);
        for (auto i = fs::recursive_directory_iterator(path_, ignored);
             i != fs::recursive_directory_iterator(); i.increment(ignored))
            if (i->is_directory(ignored))
                fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const fs::path& path() const { return path_; }
    // The path of relative inside the folder, with "/" separators.
    std::string path(const std::string& relative) const {
        return relative.empty() ? path_.string() : (path_ / relative).string();
    }
    std::string operator/(const std::string& relative) const { return path(relative); }
    // The same path as the system writes it, with "\" separators.
    std::string system_path(const std::string& relative = "") const {
        std::string p = path(relative);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }

    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    void folder(const std::string& relative) const { fs::create_directories(path_ / relative); }

private:
    fs::path saved_cwd_;
    fs::path path_;
};

// Writes text to file, making its folders first.
inline void write_text(const fs::path& file, const std::string& text) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The whole file, or an empty text when it cannot be read.
inline std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void temp_folder::write(const std::string& relative, const std::string& content) const {
    write_text(path_ / relative, content);
}

inline std::string temp_folder::read(const std::string& relative) const {
    return read_text(path_ / relative);
}

// A file of size bytes with the given modification time (seconds since 1970).
inline void make_file(const fs::path& file, std::uintmax_t size, long long time = 1000000000) {
    fs::create_directories(file.parent_path());
    { std::ofstream out(file, std::ios::binary); }
    fs::resize_file(file, size);
    auto when = fs::file_time_type::clock::now() +
                std::chrono::seconds(time - std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    fs::last_write_time(file, when);
}

}  // namespace brevano::test
