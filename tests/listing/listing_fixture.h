/*
 * Builds a template that writes every listing variable as one line: its name, "=", and each
 * element followed by the byte 0x1E. It also parses such output back into a map from name to
 * elements. listing_variable_names and added_variable_names give the names, and dump_template
 * joins both lists into one template. parse_dump reads what a build wrote with that template, so
 * both sides must agree on "=", newline and 0x1E.
 */
#pragma once

// A template that dumps every variable of a listing, so that a test can read
// the variables back from the output.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {

// The 62 variables a listing hands to its template.
inline const std::vector<std::string>& listing_variable_names() {
    // Built once, on the first call. The 62 are 17 members in each of three families plus each
    // family's own name, then children_all and seven single values: 3 × 18 + 1 + 7.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        const char* members[] = {"counter", "mod2", "dir", "name", "ext", "time", "size", "dir_dir",
                                 "rel_path", "url", "size_units", "dwld_time", "media", "image",
                                 "name_html", "media_html", "rel_path_html"};
        for (const char* family : {"all", "files", "folders"}) {
            v.push_back(family);
            // Each member takes its family as a suffix; for example "url" and "files" give
            // "url_files".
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

// The variables beside the 62: other escapes of each row, the listed folder
// or archive, and the trail of folders.
inline const std::vector<std::string>& added_variable_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* family : {"all", "files", "folders"})
            for (const char* m : {"ext_html", "full_name_json", "path_json", "media_json", "full_name_csv",
                                  "path_csv", "media_csv", "size_bytes", "time_iso", "after_first", "icon",
                                  "path_text", "tree_size", "tree_size_units", "tree_size_bytes", "tree_files",
                                  "tree_folders", "digest"})
                v.push_back(std::string(m) + "_" + family);
        for (const char* s : {"listed_name", "listed_name_html", "listed_path", "listed_path_html",
                              "folder_depth", "parent_url", "folder_listing", "icon_styles",
                              "listed_name_text", "digest_kind", "show_digests", "trail", "trail_name",
                              "trail_name_html", "trail_url", "tree_files", "tree_folders", "tree_size",
                              "tree_size_bytes", "site_search", "page_number", "page_count", "page_first_row",
                              "page_last_row", "folder_rows", "page_first_url", "page_previous_url",
                              "page_next_url", "page_last_url", "paged", "page_previous_number",
                              "page_next_number"})
            v.push_back(s);
        return v;
    }();
    return names;
}

// A template that writes one line per variable: its name, "=", and every
// element followed by the byte 0x1E.
inline std::string dump_template() {
    std::string t;
    // This is a copy, so appending the added names leaves the cached list of 62 untouched.
    std::vector<std::string> every = listing_variable_names();
    every.insert(every.end(), added_variable_names().begin(), added_variable_names().end());
    for (const std::string& name : every) {
        // The for loop repeats the echo once per element, so a variable of n elements yields n
        // separators, and an empty one yields only "name=".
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
        // The line is split at the first "=", since names hold none but values may.
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // operator[] creates the entry, so a name with no elements still appears with an empty
        // vector, and a name seen on two lines adds to the same vector.
        std::vector<std::string>& values = vars[line.substr(0, eq)];
        std::string rest = line.substr(eq + 1);
        // Only text ended by 0x1E counts. For example, "ext_all=txt\x1e\x1e" gives {"txt", ""},
        // and anything after the last separator is dropped.
        for (std::size_t pos = 0, end; (end = rest.find('\x1e', pos)) != std::string::npos;
             pos = end + 1)
            values.push_back(rest.substr(pos, end - pos));
    }
    return vars;
}

using strings = std::vector<std::string>;

}  // namespace brevano::test
