// Every style of the distribution run by the template interpreter over the
// variables of small listings: a tree with end markers, a flat folder and an
// empty one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/kkhash_array.h"
#include "template/run_template.h"

namespace brevano {
namespace {

const char* const styles[] = {"download.txt", "tree.txt", "search.txt", "gallery.txt", "text.txt"};

enum class row_kind { file, folder, marker };

struct row {
    row_kind kind;
    std::string name, ext, rel_path, url;
    int children;
};

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The 62 variables a listing hands to its template, for the given rows.
kkhash_array listing_store(const std::vector<row>& rows) {
    static const char* const per_row[] = {"counter", "mod2", "dir", "dir_dir", "name", "ext", "time", "size",
                                          "size_units", "dwld_time", "rel_path", "url", "media", "image",
                                          "name_html", "media_html", "rel_path_html"};
    kkhash_array store;
    for (const char* family : {"all", "files", "folders"}) {
        store.set_array(kkval(family), new kkarr);
        for (const char* name : per_row) store.set_array(kkval((std::string(name) + "_" + family).c_str()), new kkarr);
    }
    store.set_array(kkval("children_all"), new kkarr);
    auto put = [&store](const std::string& key, const std::string& value) {
        store.add(kkval(key.c_str()), kkval(value.c_str()));
    };
    int counter_all = 0, counter_files = 0, counter_folders = 0;
    for (const row& r : rows) {
        put("all", "");
        put("children_all", std::to_string(r.children));
        if (r.kind == row_kind::marker) {
            for (const char* name : per_row) {
                std::string value = std::string(name) == "dir" ? "1" : "";
                if (std::string(name) == "counter" || std::string(name) == "mod2" || std::string(name) == "dir_dir")
                    value = "0";
                if (std::string(name) != "media_html") put(std::string(name) + "_all", value);
            }
            continue;
        }
        const bool folder = r.kind == row_kind::folder;
        int& family_counter = folder ? counter_folders : counter_files;
        ++counter_all;
        ++family_counter;
        const std::string family = folder ? "folders" : "files";
        put(family, "");
        for (const std::string& suffix : {std::string("all"), family}) {
            const int counter = suffix == "all" ? counter_all : family_counter;
            put("counter_" + suffix, std::to_string(counter));
            put("mod2_" + suffix, std::to_string(counter % 2));
            put("dir_" + suffix, folder ? "1" : "0");
            put("dir_dir_" + suffix, "1");
            put("name_" + suffix, r.name);
            put("ext_" + suffix, r.ext);
            put("time_" + suffix, "2026-01-02 03:04");
            put("size_" + suffix, folder ? "" : "1,234");
            put("size_units_" + suffix, "");
            put("dwld_time_" + suffix, folder ? "" : "1 sec");
            put("rel_path_" + suffix, r.rel_path);
            put("url_" + suffix, r.url);
            put("media_" + suffix, folder ? "Folder" : "Text file");
            put("image_" + suffix, folder ? "images/folder.svg" : "images/text.svg");
            put("name_html_" + suffix, escaped(r.name));
            put("rel_path_html_" + suffix, escaped(r.rel_path));
        }
    }
    put("show_folders", "1");
    put("show_summary", "1");
    put("image_dir", "images/");
    put("total_files", std::to_string(counter_files));
    put("total_folders", std::to_string(counter_folders));
    put("total_size", "2,468");
    put("date_generated", "2026-01-02 03:04");
    return store;
}

// A folder "x y" holding a folder "sub" with one file, then a file with every
// character that needs escaping, then a file at the top.
std::vector<row> tree_rows() {
    return {{row_kind::folder, "x y", "", "", "x%20y/", 1},
            {row_kind::folder, "sub", "", "x y/", "x%20y/sub/", 1},
            {row_kind::file, "deep", ".txt", "x y/sub/", "x%20y/sub/deep.txt", 0},
            {row_kind::marker, "", "", "", "", 0},
            {row_kind::file, "a<b \"c\" & d", ".<x>", "x y/", "x%20y/a%3Cb%20%22c%22%20%26%20d.%3Cx%3E", 0},
            {row_kind::marker, "", "", "", "", 0},
            {row_kind::file, "top", ".txt", "", "top.txt", 0}};
}

std::vector<row> flat_rows() {
    return {{row_kind::folder, "empty", "", "", "empty/", 0}, {row_kind::file, "top", ".txt", "", "top.txt", 0}};
}

struct run_result {
    int code;
    std::string output;
};

run_result run_style(const std::string& style, const kkhash_array& store) {
    std::ifstream in(std::string(BREVANO_DIST_DIR) + "/kkdata/" + style, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    EXPECT_FALSE(text.empty()) << style;
    size_t at = 0;
    run_result result{0, ""};
    result.code = run_template(
        store,
        [&](kkval& piece, int32_t max_bytes) {
            const std::string part = text.substr(at, static_cast<size_t>(max_bytes));
            at += part.size();
            piece = kkval(part.c_str());
            return static_cast<int32_t>(part.size());
        },
        [&](kkval& chunk) { result.output.append(chunk.text(), static_cast<size_t>(chunk.length())); });
    return result;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Styles, RunToTheirEndWithoutDirectiveErrors) {
    const std::vector<std::vector<row>> listings = {tree_rows(), flat_rows(), {}};
    for (const char* style : styles) {
        for (const std::vector<row>& rows : listings) {
            const run_result run = run_style(style, listing_store(rows));
            EXPECT_EQ(run.code, 2) << style;
            EXPECT_EQ(run.output.find("Error occurred"), std::string::npos) << style << "\n" << run.output;
            EXPECT_EQ(run.output.find("<!--#"), std::string::npos) << style << "\n" << run.output;
        }
    }
}

TEST(Styles, HtmlStylesWriteNamesOnlyEscapedAndTextShowsThemRaw) {
    for (const char* style : styles) {
        const std::string output = run_style(style, listing_store(tree_rows())).output;
        if (std::string(style) == "text.txt") {
            EXPECT_NE(output.find("x y/a<b \"c\" & d.<x>"), std::string::npos) << output;
            continue;
        }
        EXPECT_NE(output.find("a&lt;b &quot;c&quot; &amp; d"), std::string::npos) << style;
        EXPECT_EQ(output.find("a<b"), std::string::npos) << style;
        EXPECT_EQ(output.find("<x>"), std::string::npos) << style;
        EXPECT_NE(output.find("href=\"x%20y/a%3Cb%20%22c%22%20%26%20d.%3Cx%3E\""), std::string::npos) << style;
    }
}

TEST(Styles, TreeClosesEveryFolderItOpens) {
    const std::string output = run_style("tree.txt", listing_store(tree_rows())).output;
    EXPECT_EQ(occurrences(output, "<details"), 2u);
    EXPECT_EQ(occurrences(output, "</details>"), 2u);
    EXPECT_EQ(occurrences(output, "<ul"), occurrences(output, "</ul>"));
}

}  // namespace
}  // namespace brevano
