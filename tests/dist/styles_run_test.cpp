// Every style of the distribution run over the variables that the listing
// itself makes, for small listings built from real folders: a tree with end
// markers, a flat folder and an empty one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/build_listing.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "listing/listing_parameters.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using test::temp_folder;

const char* const styles[] = {"download.txt", "tree.txt", "search.txt", "treemap.txt", "gallery.txt", "text.txt"};

// A folder "x y" holding a folder "sub" with one file, then a file with every
// character that needs escaping, then a file at the top.
void make_tree(const temp_folder& tmp) {
    tmp.write("src/x y/sub/deep.txt", "deep");
    tmp.write("src/x y/a<b \"c\" & d.<x>", "odd");
    tmp.write("src/top.txt", "top");
}

void make_flat(const temp_folder& tmp) {
    tmp.folder("src/empty");
    tmp.write("src/top.txt", "top");
}

void make_empty(const temp_folder& tmp) { tmp.folder("src"); }

struct run_result {
    int code;
    std::string output;
};

// The tree of make_tree as a tar archive: a name with "<" and '"' is a file
// name only on POSIX systems, but a member name on every system.
void make_tree_archive(const temp_folder& tmp) {
    ASSERT_TRUE(test::write_tar(tmp.path("tree.tar"), {{"x y/", ""},
                                                        {"x y/sub/", ""},
                                                        {"x y/sub/deep.txt", "deep"},
                                                        {"x y/a<b \"c\" & d.<x>", "odd"},
                                                        {"top.txt", "top"}}));
}

// Lists the folder src of tmp (or the archive of tmp named), all in one
// file, with the style.
run_result run_style(const std::string& style, const temp_folder& tmp, const char* archive = nullptr) {
    const std::string data_folder = std::string(BREVANO_DIST_DIR) + "/kkdata";
    reference_tables formatter;
    formatter.load_tables(kkval(data_folder.c_str()));
    listing_settings project;
    project.path = tmp.path(archive ? archive : "src").c_str();
    project.source = archive ? 1 : 0;
    project.save = tmp.path("out.html").c_str();
    project.format = style.c_str();
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.order_files = 1;
    project.show_folders = 1;
    project.show_summary = 1;
    project.mask = "*";
    project.folder_include = "*";
    project.skip_files = "";
    listing_filters filters(project);
    run_result result;
    result.code = build_listing(listing_parameters_of(project, formatter, kkval(data_folder.c_str()),
                                                      filters.filters())).code;
    result.output = tmp.read("out.html");
    return result;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Styles, RunToTheirEndWithoutDirectiveErrors) {
    for (const char* style : styles) {
        for (auto make : {make_tree, make_flat, make_empty}) {
            temp_folder tmp;
            make(tmp);
            const run_result run = run_style(style, tmp);
            EXPECT_EQ(run.code, build_ok) << style;
            EXPECT_EQ(run.output.find("Error occurred"), std::string::npos) << style << "\n" << run.output;
            EXPECT_EQ(run.output.find("<!--#"), std::string::npos) << style << "\n" << run.output;
        }
    }
}

TEST(Styles, HtmlStylesWriteNamesOnlyEscapedAndTextShowsThemRaw) {
    temp_folder tmp;
    make_tree_archive(tmp);
    for (const char* style : styles) {
        const std::string output = run_style(style, tmp, "tree.tar").output;
        if (std::string(style) == "text.txt") {
            EXPECT_NE(output.find("x y/a<b \"c\" & d.<x>"), std::string::npos) << output;
            continue;
        }
        EXPECT_NE(output.find("a&lt;b &quot;c&quot; &amp; d"), std::string::npos) << style;
        EXPECT_EQ(output.find("a<b"), std::string::npos) << style;
        EXPECT_EQ(output.find("<x>"), std::string::npos) << style;
        // the map of sizes makes its files' links in the browser, from its
        // first file's link (the browser check follows them)
        if (std::string(style) == "treemap.txt") continue;
        EXPECT_NE(output.find("href=\"x%20y/a%3Cb%20%22c%22%20%26%20d.%3Cx%3E\""), std::string::npos) << style;
    }
}

TEST(Styles, TreeClosesEveryFolderItOpens) {
    temp_folder tmp;
    make_tree(tmp);
    const std::string output = run_style("tree.txt", tmp).output;
    // the rows, without the script that reads them
    const std::size_t from = output.find("<noscript id=\"rows\">"), to = output.find("</noscript>", from);
    ASSERT_NE(to, std::string::npos) << output;
    const std::string rows = output.substr(from, to - from);
    EXPECT_EQ(occurrences(rows, "<details"), 2u);
    EXPECT_EQ(occurrences(rows, "</details>"), 2u);
    EXPECT_EQ(occurrences(rows, "<ul"), occurrences(rows, "</ul>"));
}

}  // namespace
}  // namespace brevano
