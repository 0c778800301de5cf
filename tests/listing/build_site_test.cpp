// The site form: a page per folder in a folder of the site's own, paged,
// named safely whatever the folders are called, re-run over its own pages
// only, and refused where site and source lie inside one another.

#include <algorithm>
#include <chrono>
#include <set>

#include "listing_test_base.h"
#include "listing/site_page_names.h"
#include "tests/support/archive_writer.h"
#include "tests/listing/site_search_reading.h"
#include "tests/support/file_names.h"

namespace brevano::test {
namespace {

// Folder names that must not reach a page's file name as they are: case
// twins, a name of 255 bytes, link syntax, and where the system takes them
// "\\" and control characters.
std::vector<std::string> hostile_folder_names() {
    std::vector<std::string> names{"Twin", "tWIN", std::string(255, 'l'), "%41 #x&amp;", "...x", "index"};
    if (names_take_any_byte()) {
        names.push_back("back\\slash?");
        names.push_back("..\\..\\up");
        names.push_back(std::string("ctl\x01\x1f\t"));
    }
    return names;
}

class BuildSite : public listing_test {
protected:
    void SetUp() override {
        listing_test::SetUp();
        project.subfolders = 1;
        project.order_files = 1;
        project.site_folder = site().c_str();
        // the search box's script and look, which the site's search index carries
        write_text(tmp.path() / "kkdata" / "site_search.js", "// search\n");
        write_text(tmp.path() / "kkdata" / "site_search.css", "/* search */\n");
    }

    std::string site() const { return tmp / "site"; }

    // The files of the site but its record and its search index: "/"-separated paths inside it.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(site())) {
            const std::string path = fs::relative(e.path(), site()).generic_string();
            if (e.is_regular_file() && e.path().filename() != ".brevano-site" && path.rfind("search/", 0) != 0)
                out.insert(path);
        }
        return out;
    }

    // The page of the folder at the names below the source, page k.
    static std::string page(const std::vector<std::string>& names, std::int64_t k = 1) {
        site_folder_key key;
        for (const std::string& name : names) key = site_folder_key(key, name);
        return key.page_path(k);
    }

    variables page_vars(const std::vector<std::string>& names, std::int64_t k = 1) const {
        return vars(tmp / ("site/" + page(names, k)));
    }

    // The link of the row called name on a page.
    static std::string url_of(variables v, const std::string& name) {
        for (std::size_t i = 0; i < v["name_all"].size(); ++i)
            if (v["name_all"][i] + v["ext_html_all"][i] == name) return v["url_all"][i];
        return "(none)";
    }
};

TEST_F(BuildSite, WritesAPagePerFolderOutsideTheSource) {
    make_file(tmp.path() / "src" / "a.txt", 100);
    make_file(tmp.path() / "src" / "one" / "b b.txt", 200);
    make_file(tmp.path() / "src" / "one" / "two" / "c.txt", 300);
    fs::create_directories(tmp.path() / "src" / "empty");
    ASSERT_EQ(build(), build_ok);

    EXPECT_EQ(files(), (std::set<std::string>{"index.html", page({"one"}), page({"one", "two"}), page({"empty"})}));
    // nothing went into the source
    EXPECT_FALSE(fs::exists(tmp.path() / "src" / "index.html"));
    EXPECT_FALSE(fs::exists(tmp.path() / "src" / ".brevano-listings"));

    variables top = vars(site() + "/index.html");
    EXPECT_EQ(url_of(top, "a.txt"), "../src/a.txt");
    EXPECT_EQ(url_of(top, "one"), page({"one"}));
    EXPECT_EQ(top["folder_listing"], strings{""});
    EXPECT_EQ(top["folder_depth"], strings{"0"});
    EXPECT_EQ(top["tree_size_bytes"], strings{"600"});
    EXPECT_EQ(top["tree_files"], strings{"3"});
    EXPECT_EQ(top["tree_folders"], strings{"3"});

    variables two = page_vars({"one", "two"});
    EXPECT_EQ(two["listed_name"], strings{"two"});
    EXPECT_EQ(two["trail_name"], (strings{"src", "one"}));
    EXPECT_EQ(two["trail_url"], (strings{"../../index.html", "../../" + page({"one"})}));
    EXPECT_EQ(two["parent_url"], strings{"../../" + page({"one"})});
    EXPECT_EQ(url_of(two, "c.txt"), "../../../src/one/two/c.txt");
    EXPECT_EQ(two["tree_size_bytes"], strings{"300"});

    variables one = page_vars({"one"});
    EXPECT_EQ(url_of(one, "b b.txt"), "../../../src/one/b%20b.txt");
    EXPECT_EQ(url_of(one, "two"), "../../" + page({"one", "two"}));
    EXPECT_EQ(one["tree_size_bytes_folders"], strings{"300"});
}

TEST_F(BuildSite, FileLinksGoUnderTheBaseUrl) {
    make_file(tmp.path() / "src" / "one" / "b.txt", 1);
    project.base_url = "https://example.org/files";
    ASSERT_EQ(build(), build_ok);
    variables one = page_vars({"one"});
    EXPECT_EQ(url_of(one, "b.txt"), "https://example.org/files/one/b.txt");
    variables top = vars(site() + "/index.html");
    EXPECT_EQ(url_of(top, "one"), page({"one"}));
}

TEST_F(BuildSite, PagesSplitAFolderAtThePageSize) {
    const int size = 3;
    struct boundary {
        int rows;
        int pages;
    };
    for (const boundary b : {boundary{0, 1}, boundary{1, 1}, boundary{size, 1}, boundary{size + 1, 2},
                             boundary{2 * size + 1, 3}}) {
        SCOPED_TRACE(b.rows);
        fs::remove_all(tmp.path() / "src");
        fs::remove_all(site());
        fs::create_directories(tmp.path() / "src" / "f");
        std::set<std::string> expected;
        for (int i = 0; i < b.rows; ++i) {
            const std::string name = "n" + std::to_string(10 + i) + ".txt";
            make_file(tmp.path() / "src" / "f" / name, 1);
            expected.insert(name);
        }
        project.page_rows = size;
        ASSERT_EQ(build(), build_ok);

        std::multiset<std::string> seen;
        for (int k = 1; k <= b.pages; ++k) {
            variables v = page_vars({"f"}, k);
            for (const std::string& n : v["name_all"]) seen.insert(n + ".txt");
            EXPECT_EQ(v["page_number"], strings{std::to_string(k)});
            EXPECT_EQ(v["page_count"], strings{std::to_string(b.pages)});
            EXPECT_EQ(v["folder_rows"], strings{std::to_string(b.rows)});
            const int first = b.rows == 0 ? 0 : (k - 1) * size + 1;
            EXPECT_EQ(v["page_first_row"], strings{std::to_string(first)});
            EXPECT_EQ(v["page_last_row"], strings{std::to_string(std::min(b.rows, k * size))});
            EXPECT_EQ(v["page_first_url"], strings{"../../" + page({"f"}, 1)});
            EXPECT_EQ(v["page_last_url"], strings{"../../" + page({"f"}, b.pages)});
            EXPECT_EQ(v["page_previous_url"], strings{k > 1 ? "../../" + page({"f"}, k - 1) : ""});
            EXPECT_EQ(v["page_next_url"], strings{k < b.pages ? "../../" + page({"f"}, k + 1) : ""});
            // the numbers a style tests before it shows those links
            EXPECT_EQ(v["page_previous_number"], strings{std::to_string(k > 1 ? k - 1 : 0)});
            EXPECT_EQ(v["page_next_number"], strings{std::to_string(k < b.pages ? k + 1 : 0)});
            // the subtree's totals on every page
            EXPECT_EQ(v["tree_files"], strings{std::to_string(b.rows)});
        }
        // every entry on exactly one page, and no page beyond the last
        EXPECT_EQ(seen, std::multiset<std::string>(expected.begin(), expected.end()));
        // and in exactly one shard of the site's search index (with the folder, a row of the top page)
        std::multiset<std::string> indexed, expected_paths{"f"};
        for (const auto& shard : read_site_search_index(site()).shard_paths) indexed.insert(shard.begin(), shard.end());
        for (const std::string& name : expected) expected_paths.insert("f/" + name);
        EXPECT_EQ(indexed, expected_paths);
        EXPECT_FALSE(fs::exists(site() + "/" + page({"f"}, b.pages + 1)));
        EXPECT_EQ(files().size(), static_cast<std::size_t>(1 + b.pages));
    }
}

TEST_F(BuildSite, AnyFolderNameGetsAPageInsideTheSite) {
    // what a file system may call a folder: on Windows the case twins are
    // one folder, and the names with "\" or control characters cannot be
    const std::vector<std::string> names = hostile_folder_names();
    for (const std::string& name : names) make_file(tmp.path() / "src" / name / "x.txt", 1);
    ASSERT_EQ(build(), build_ok);
    std::set<std::string> expected{"index.html"};
    std::set<std::string> lower;
    for (const auto& e : fs::directory_iterator(tmp.path() / "src")) {
        const std::string name = e.path().filename().string();
        expected.insert(page({name}));
        std::string l = page({name});
        std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
        lower.insert(l);
        variables v = page_vars({name});
        EXPECT_EQ(v["listed_name"], strings{name});
        EXPECT_EQ(v["name_all"], strings{"x"});
    }
    EXPECT_EQ(files(), expected);
    // the page names differ even to a file system that ignores case
    EXPECT_EQ(lower.size(), expected.size() - 1);
    // nothing written beside the site or into the source
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(tmp.path())) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"kkdata", "site", "src"}));
    EXPECT_FALSE(fs::exists(tmp.path() / "src" / "index.html"));
}

TEST_F(BuildSite, AnArchiveGetsAPagePerFolderOfItsMembers) {
    const std::string archive = tmp / "src/hostile.tar";
    ASSERT_TRUE(write_tar(archive, {{"../up/x.txt", "1"}, {"a\\b/c.txt", "22"}, {"Twin/1.txt", "3"},
                                    {"tWIN/2.txt", "4"}, {"deep/er/3.txt", "5"}}));
    project.source = 1;
    project.path = archive.c_str();
    ASSERT_EQ(build(), build_ok);
    // every folder's page, reached from the top by the folder links, and
    // no other file
    std::set<std::string> reached{"index.html"};
    std::vector<std::string> to_read{"index.html"};
    while (!to_read.empty()) {
        variables v = vars(site() + "/" + to_read.back());
        const std::string root = to_read.back() == "index.html" ? "" : "../../";
        to_read.pop_back();
        for (std::size_t i = 0; i < v["name_all"].size(); ++i) {
            if (v["dir_all"][i] != "1") continue;
            const std::string url = v["url_all"][i];
            ASSERT_EQ(url.compare(0, root.size(), root), 0) << url;
            if (reached.insert(url.substr(root.size())).second) to_read.push_back(url.substr(root.size()));
        }
    }
    EXPECT_EQ(files(), reached);
    EXPECT_GE(reached.size(), 7u);
    EXPECT_EQ(page_vars({"deep", "er"})["name_all"], strings{"3"});
    // the members link to where they lie unpacked, beside the archive
    EXPECT_EQ(url_of(page_vars({"deep", "er"}), "3.txt"), "../../../src/deep/er/3.txt");
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(tmp.path())) beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"kkdata", "site", "src"}));
}

// A file list has no folder on disk: its folders are read from the list,
// and its paths link from the site's top (which stands for the list's top,
// as a single listing's folder does) or under the base URL.
TEST_F(BuildSite, AFileListGetsAPagePerFolderOfItsPaths) {
    write_text(tmp.path() / "list.json",
               "[\n"
               "{\"Path\":\"docs\",\"Size\":-1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":true},\n"
               "{\"Path\":\"docs/a b.txt\",\"Size\":12,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false},\n"
               "{\"Path\":\"docs/deep/c.txt\",\"Size\":5,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false},\n"
               "{\"Path\":\"z.bin\",\"Size\":3,\"ModTime\":\"2024-01-01T00:00:00Z\",\"IsDir\":false}\n"
               "]\n");
    project.source = 2;
    project.path = (tmp / "list.json").c_str();
    project.page_rows = "1";
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(files(), (std::set<std::string>{"index.html", "index-2.html", page({"docs"}), page({"docs"}, 2),
                                              page({"docs", "deep"})}));
    EXPECT_EQ(url_of(vars(site() + "/index-2.html"), "z.bin"), "z.bin");
    EXPECT_EQ(url_of(page_vars({"docs"}), "deep"), "../../" + page({"docs", "deep"}));
    EXPECT_EQ(url_of(page_vars({"docs"}, 2), "a b.txt"), "../../docs/a%20b.txt");
    EXPECT_EQ(url_of(page_vars({"docs", "deep"}), "c.txt"), "../../docs/deep/c.txt");
    EXPECT_EQ(page_vars({"docs"})["tree_size_bytes"], strings{"17"});
    // each entry in the site's search index once
    std::multiset<std::string> indexed;
    for (const auto& shard : read_site_search_index(site()).shard_paths) indexed.insert(shard.begin(), shard.end());
    EXPECT_EQ(indexed, (std::multiset<std::string>{"docs", "docs/a b.txt", "docs/deep", "docs/deep/c.txt", "z.bin"}));
    // and nothing beside the list but the site
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(tmp.path())) beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"kkdata", "list.json", "site", "src"}));

    project.base_url = "https://files.example/top";
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(url_of(page_vars({"docs", "deep"}), "c.txt"), "https://files.example/top/docs/deep/c.txt");
}

TEST_F(BuildSite, RerunRemovesPagesOfFoldersGoneAndKeepsForeignFiles) {
    make_file(tmp.path() / "src" / "one" / "two" / "c.txt", 1);
    make_file(tmp.path() / "src" / "three" / "d.txt", 1);
    ASSERT_EQ(build(), build_ok);
    const std::string gone = page({"one", "two"});
    ASSERT_TRUE(fs::exists(site() + "/" + gone));
    write_text(site() + "/notes.txt", "mine");
    write_text(site() + "/" + page({"one"}).substr(0, 5) + "/mine.html", "mine too");
    fs::remove_all(tmp.path() / "src" / "one" / "two");
    ASSERT_EQ(build(), build_ok);
    EXPECT_FALSE(fs::exists(site() + "/" + gone));
    EXPECT_TRUE(fs::exists(site() + "/" + page({"one"})));
    EXPECT_EQ(read_text(site() + "/notes.txt"), "mine");
    EXPECT_EQ(read_text(site() + "/" + page({"one"}).substr(0, 5) + "/mine.html"), "mine too");
    variables one = page_vars({"one"});
    EXPECT_EQ(one["name_all"], strings{});
}

// A killed run leaves its pages' temporary files: the next run over the
// site removes those of its own page names, and only in a folder its
// record (or a killed run's temporary record) says a run wrote into.
TEST_F(BuildSite, ARunRemovesTheTemporaryPagesAKilledRunLeft) {
    make_file(tmp.path() / "src" / "one" / "b.txt", 1);
    const std::string deep = page({"one"});
    const std::string deep_folder = deep.substr(0, 4);
    const std::string deep_file = deep.substr(5);
    const std::string other_hex = deep_folder.substr(2) == "00" ? "11" : "00";
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct leftover {
        std::string path;
        bool old;
        bool ours;
    };
    const std::vector<leftover> leftovers{
        {".index.html.0123456789ab~", true, true},
        {".index-7.html.0123456789ab~", true, true},
        {deep_folder + "/." + deep_file + ".a1b2c3d4e5f6~", true, true},
        {deep_folder + "/." + deep_file.substr(0, 32) + "-2.html.a1b2c3d4e5f6~", true, true},
        // a run may still be writing it
        {".index.html.00000000000f~", false, false},
        // no page's name, or not where such a page lies
        {".notes.txt.0123456789ab~", true, false},
        {".index.html.0123456789ab", true, false},
        {".index-01.html.0123456789ab~", true, false},
        {deep_folder + "/.index.html.0123456789ab~", true, false},
        {"d/" + other_hex + "/." + deep_file + ".a1b2c3d4e5f6~", true, false},
        {"d/zz/." + deep_file + ".a1b2c3d4e5f6~", true, false},
    };
    auto place = [&] {
        for (const leftover& l : leftovers) {
            const std::string path = site() + "/" + l.path;
            fs::create_directories(fs::path(path).parent_path());
            write_text(path, "part of a page");
            if (l.old) fs::last_write_time(path, old);
        }
    };
    // no record: a folder of someone else's, whatever its files are called
    place();
    ASSERT_EQ(build(), build_ok);
    for (const leftover& l : leftovers) EXPECT_TRUE(fs::exists(site() + "/" + l.path)) << l.path;
    // the site's record, or the temporary record of a killed run, says it is ours
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "a killed run's record" : "the record in place");
        place();
        if (killed) fs::rename(site() + "/.brevano-site", site() + "/..brevano-site.00000000abcd~");
        ASSERT_EQ(build(), build_ok);
        for (const leftover& l : leftovers) EXPECT_EQ(fs::exists(site() + "/" + l.path), !l.ours) << l.path;
        EXPECT_TRUE(fs::exists(site() + "/" + deep));
        EXPECT_TRUE(fs::exists(site() + "/.brevano-site"));
        EXPECT_FALSE(fs::exists(site() + "/..brevano-site.00000000abcd~"));
    }
}

// The search index replaces its folders whole: a folder of that name that
// no run of ours wrote is refused, not emptied.
TEST_F(BuildSite, AForeignFolderInThePlaceOfTheSearchIndexStays) {
    make_file(tmp.path() / "src" / "a.txt", 1);
    for (const char* name : {"search", "search.new", "search.old"}) {
        SCOPED_TRACE(name);
        fs::remove_all(site());
        write_text(site() + "/" + name + "/notes.txt", "mine");
        EXPECT_EQ(build(), build_output_foreign);
        EXPECT_EQ(read_text(site() + "/" + name + "/notes.txt"), "mine");
    }
}

TEST_F(BuildSite, AFileInThePlaceOfAPageStaysAndOnlyThatPageFails) {
    make_file(tmp.path() / "src" / "one" / "b.txt", 1);
    make_file(tmp.path() / "src" / "two" / "c.txt", 1);
    fs::create_directories(fs::path(site() + "/" + page({"one"})).parent_path());
    write_text(site() + "/" + page({"one"}), "not a page of ours");
    EXPECT_EQ(build(), build_site_pages_failed);
    EXPECT_EQ(read_text(site() + "/" + page({"one"})), "not a page of ours");
    EXPECT_TRUE(fs::exists(site() + "/" + page({"two"})));
    variables top = vars(site() + "/index.html");
    // the page there stays linked: it is the folder's page, only not ours
    EXPECT_EQ(url_of(top, "two"), page({"two"}));
}

TEST_F(BuildSite, RefusesASiteAndASourceInsideOneAnother) {
    make_file(tmp.path() / "src" / "a.txt", 1);
    const std::string inside_source = tmp / "src/site";
    const std::string holding_source = tmp.path().string();
    for (const std::string& folder : {inside_source, holding_source, source()}) {
        SCOPED_TRACE(folder);
        project.site_folder = folder.c_str();
        EXPECT_EQ(build(), build_site_overlaps);
        EXPECT_FALSE(fs::exists(tmp.path() / "src" / "site"));
        EXPECT_FALSE(fs::exists(tmp.path() / "index.html"));
        EXPECT_FALSE(fs::exists(tmp.path() / "src" / "index.html"));
    }
}

}  // namespace
}  // namespace brevano::test
