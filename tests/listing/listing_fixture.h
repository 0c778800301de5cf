#pragma once

// Small folders, archives and templates that the listing tests build
// themselves, and a template that dumps every variable of a listing so that
// a test can read the variables back from the output.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "tests/support/environment.h"

namespace brevano::test {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed with everything in
// it at the end of the test.
class temp_folder {
public:
    temp_folder() {
        static int serial = 0;
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("brevano-test-" + std::to_string(stamp) + "-" + std::to_string(++serial));
        fs::create_directories(path_);
    }
    ~temp_folder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    fs::path path_;
};

inline void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

inline std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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

// The 62 variables a listing hands to its template.
inline const std::vector<std::string>& listing_variable_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        const char* members[] = {"counter", "mod2", "dir", "name", "ext", "time", "size", "dir_dir",
                                 "rel_path", "url", "size_units", "dwld_time", "media", "image",
                                 "name_html", "media_html", "rel_path_html"};
        for (const char* family : {"all", "files", "folders"}) {
            v.push_back(family);
            for (const char* m : members) v.push_back(std::string(m) + "_" + family);
        }
        v.push_back("children_all");
        for (const char* s : {"show_folders", "show_summary", "image_dir", "total_files",
                              "total_folders", "total_size", "date_generated"})
            v.push_back(s);
        return v;
    }();
    return names;
}

// A template that writes one line per variable: its name, "=", and every
// element followed by the byte 0x1E.
inline std::string dump_template() {
    std::string t;
    for (const std::string& name : listing_variable_names()) {
        t += name + "=<!--#for var=\"" + name + "\"--><!--#echo var=\"" + name +
             "\"-->\x1e<!--#endfor-->\n";
    }
    return t;
}

using variables = std::map<std::string, std::vector<std::string>>;

// Reads the output of dump_template back.
inline variables parse_dump(const std::string& output) {
    variables vars;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::vector<std::string>& values = vars[line.substr(0, eq)];
        std::string rest = line.substr(eq + 1);
        for (std::size_t pos = 0, end; (end = rest.find('\x1e', pos)) != std::string::npos;
             pos = end + 1)
            values.push_back(rest.substr(pos, end - pos));
    }
    return vars;
}

using strings = std::vector<std::string>;

// Points the system's temporary folder (TMPDIR, TMP) elsewhere for one scope.
class scoped_temp_dir {
public:
    explicit scoped_temp_dir(const std::string& folder) {
        const char* old = std::getenv(temp_folder_variable());
        had_ = old != nullptr;
        if (had_) saved_ = old;
        set_environment(temp_folder_variable(), folder.c_str());
    }
    ~scoped_temp_dir() { set_environment(temp_folder_variable(), had_ ? saved_.c_str() : nullptr); }
    scoped_temp_dir(const scoped_temp_dir&) = delete;
    scoped_temp_dir& operator=(const scoped_temp_dir&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

}  // namespace brevano::test
