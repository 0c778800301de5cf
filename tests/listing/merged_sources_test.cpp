// Several sources in one listing: the names of their top-level folders, the
// settings text that keeps them, links into each source from the one page
// and from a site, a site's search over all of them, and the failures that
// stop the whole listing.

#include <set>

#include "listing/merged_sources.h"
#include "listing/site_page_names.h"
#include "listing_test_base.h"
#include "tests/listing/site_search_reading.h"
#include "tests/support/archive_writer.h"

namespace brevano::test {
namespace {

// An empty label means the label comes from the path, as the cases below show.
given_source folder(const std::string& path, const std::string& label = "") {
    return {source_kind::folder, label, path};
}
given_source archive(const std::string& path, const std::string& label = "") {
    return {source_kind::archive, label, path};
}

// Labels come from the last part of each path unless given. A clash gets " (n)" with the lowest n
// not yet taken, and a given label beats a derived one even when the derived one comes first.
TEST(MergedSources, LabelsAreUniqueInTheOrderGiven) {
    const struct {
        const char* what;
        std::vector<given_source> sources;
        std::vector<std::string> labels;
    } cases[] = {
        {"different names", {folder("/mnt/disk1"), folder("/mnt/disk2")}, {"disk1", "disk2"}},
        {"same base name from different folders",
         {folder("/a/disk"), folder("/b/disk"), folder("/c/disk/")},
         {"disk", "disk (2)", "disk (3)"}},
        {"an archive beside a folder of its stem", {folder("/x/backup"), archive("/y/backup.tar.zst")},
         {"backup", "backup.tar.zst"}},
        {"labels given", {folder("/a/disk", "Photos"), folder("/b/disk", "Music")}, {"Photos", "Music"}},
        {"a given label wins over a name, wherever it comes",
         {folder("/a/Music"), folder("/b/disk", "Music")},
         {"Music (2)", "Music"}},
        {"the same label twice", {folder("/a", "L"), folder("/b", "L")}, {"L", "L (2)"}},
        {"a numbered name already taken", {folder("/a/x"), folder("/b/x (2)"), folder("/c/x")},
         {"x", "x (2)", "x (3)"}},
        {"remote sources by the last part of their address",
         {archive("s3://bucket/photos/"), archive("https://host/files/release.zip?x=1"), archive("s3://bucket")},
         {"photos", "release.zip", "bucket"}},
        {"a root", {folder("/"), folder("/srv")}, {"root", "srv"}},
    };
    for (const auto& c : cases) EXPECT_EQ(unique_labels(c.sources), c.labels) << c.what;
}

// The text holds one tab-separated line per source after the first: kind, label, path. Here the
// first source, whose path lives in the project's own path, contributes only its "label" line.
TEST(MergedSources, SettingsTextKeepsKindsLabelsAndPaths) {
    const std::vector<given_source> sources{folder("/mnt/disk1", "First"), folder("/mnt/a\tb", ""),
                                           archive("/x/b.tar.zst", "Backups"),
                                           {source_kind::file_list, "", "/lists/l.json"}};
    const std::string text = more_sources_text(sources);
    // The path is everything after the second tab, so "/mnt/a\tb" keeps its tab. An empty label
    // leaves two tabs in a row.
    EXPECT_EQ(text, "label\tFirst\nfolder\t\t/mnt/a\tb\narchive\tBackups\t/x/b.tar.zst\nlist\t\t/lists/l.json");
    std::vector<given_source> back;
    std::string why;
    // The first source is passed in, and the label line restores its label. The trailing CRLF
    // shows that a line ending after the last line is accepted.
    ASSERT_TRUE(parse_more_sources(text + "\r\n", folder("/mnt/disk1"), back, why)) << why;
    ASSERT_EQ(back.size(), sources.size());
    for (std::size_t k = 0; k < back.size(); ++k) {
        EXPECT_EQ(back[k].kind, sources[k].kind) << k;
        EXPECT_EQ(back[k].label, sources[k].label) << k;
        EXPECT_EQ(back[k].path, sources[k].path) << k;
    }
    // One source alone needs no text.
    EXPECT_EQ(more_sources_text({folder("/only")}), "");

    // Each line is refused with a reason: a missing label field, an unknown kind, no path, a label
    // holding "/", a label "..", and an empty label line.
    for (const char* bad : {"folder\t/no/label/field", "disk\t\t/x", "folder\t\t", "folder\ta/b\t/x",
                            "archive\t..\t/x.zip", "label\t"}) {
        EXPECT_FALSE(parse_more_sources(bad, folder("/a"), back, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

class MergedListing : public listing_test {
protected:
    void SetUp() override {
        listing_test::SetUp();
        // Two top folders both named disk force a numbered label, and the archive has one member
        // in a subfolder.
        make_file(tmp.path() / "a" / "disk" / "sub" / "x.txt", 10);
        make_file(tmp.path() / "b" / "disk" / "y y.txt", 20);
        ASSERT_TRUE(write_tar(tmp / "arch.tar", {{"m/z.txt", "123"}}));
        project.path = (tmp / "a/disk").c_str();
        project.source = 0;
        project.subfolders = 1;
        project.subfolders_in_one_file = 1;
        project.order_files = 0;
        // The output lies in out/, beside the sources, so every expected relative link starts with
        // "../".
        project.save = (tmp / "out/all.html").c_str();
        fs::create_directories(tmp.path() / "out");
        sources({folder(tmp / "a/disk"), folder(tmp / "b/disk"), archive(tmp / "arch.tar", "Backups")});
    }

    // The first source goes into the project's own path and kind. The text made from the whole
    // list carries the rest.
    void sources(const std::vector<given_source>& all) {
        project.path = all[0].path.c_str();
        project.source = static_cast<int>(all[0].kind);
        project.more_sources = more_sources_text(all).c_str();
    }

    // Works like build but returns the whole outcome, so the refusal code, the failed source and
    // its error text can be read.
    build_outcome build_outcome_of() {
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        return build_listing(
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters()));
    }

    // name and link of every row, as "name -> url"
    static std::set<std::string> rows(variables v) {
        std::set<std::string> out;
        // v is taken by value because operator[] inserts missing names. Rows go into a set keyed
        // by shown path and link, so their order is not compared.
        for (std::size_t i = 0; i < v["name_all"].size(); ++i)
            if (!v["name_all"][i].empty())  // not a folder's end marker
                out.insert(v["rel_path_all"][i] + v["name_all"][i] + v["ext_html_all"][i] + " -> " + v["url_all"][i]);
        return out;
    }
};

TEST_F(MergedListing, EachSourceIsATopLevelFolderLinkedIntoItsOwnPlace) {
    ASSERT_EQ(build(), build_ok);
    variables v = vars(tmp / "out/all.html");
    // The archive's own row links to the archive file. Its members link to where they would lie
    // unpacked beside it: arch.tar sits in tmp, so m/z.txt becomes ../m/z.txt.
    EXPECT_EQ(rows(v), (std::set<std::string>{
                           "disk -> ../a/disk/",
                           "disk/sub -> ../a/disk/sub/",
                           "disk/sub/x.txt -> ../a/disk/sub/x.txt",
                           "disk (2) -> ../b/disk/",
                           "disk (2)/y y.txt -> ../b/disk/y%20y.txt",
                           // an archive's members lie beside it, unpacked; the folder is the archive
                           "Backups -> ../arch.tar",
                           "Backups/m -> ../m/",
                           "Backups/m/z.txt -> ../m/z.txt",
                       }));
    // listed_name joins the three labels with ", " in the order the sources were given.
    EXPECT_EQ(v["listed_name"], strings{"disk, disk (2), Backups"});
    EXPECT_EQ(v["total_files"], strings{"3"});
}

// The base URL is the address of the merged top: every source lies below it
// under its label.
TEST_F(MergedListing, BaseUrlHoldsEachSourceUnderItsLabel) {
    project.base_url = "https://example.org/all";
    ASSERT_EQ(build(), build_ok);
    const std::set<std::string> r = rows(vars(tmp / "out/all.html"));
    std::string all;
    for (const std::string& row : r) all += row + "\n";
    // Labels are percent-encoded inside the URL: "disk (2)" becomes disk%20%282%29.
    EXPECT_TRUE(r.count("disk (2)/y y.txt -> https://example.org/all/disk%20%282%29/y%20y.txt")) << all;
    EXPECT_TRUE(r.count("Backups/m/z.txt -> https://example.org/all/Backups/m/z.txt"));
}

TEST_F(MergedListing, AFilterAndAnOrderApplyToEverySource) {
    project.mask = "*.txt";
    project.skip_files = "y*";
    project.order_files = 1;
    // The expected order puts the three labels in descending order, each followed by its own
    // folders. skip_files drops "y y.txt", and the mask keeps x and z.
    project.sort_order = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars(tmp / "out/all.html");
    EXPECT_EQ(v["name_folders"], (strings{"disk (2)", "disk", "sub", "Backups", "m"}));
    EXPECT_EQ(v["name_files"], (strings{"x", "z"}));
}

TEST_F(MergedListing, OneSourceThatCannotBeReadStopsTheListingWithNothingWritten) {
    // Each bad source sits between two good ones, so one failure must stop the whole run rather
    // than skip that source. The outcome names the bad source's path and kind.
    for (const given_source& bad : {folder(tmp / "missing"), archive(tmp / "missing.tar"),
                                   given_source{source_kind::file_list, "", tmp / "missing.json"}}) {
        sources({folder(tmp / "a/disk"), bad, folder(tmp / "b/disk")});
        const build_outcome o = build_outcome_of();
        EXPECT_NE(o.code, build_ok) << bad.path;
        EXPECT_EQ(o.failed_source, bad.path);
        EXPECT_EQ(o.failed_source_kind, bad.kind);
        EXPECT_FALSE(fs::exists(tmp.path() / "out" / "all.html")) << bad.path;
    }
}

TEST_F(MergedListing, RefusesWhatSeveralSourcesCannotDo) {
    // Each refusing setting is reset before the next check, so every check reaches its own code.
    project.subfolders_in_one_file = 0;  // a listing in every folder: the merged top is no folder
    EXPECT_EQ(build_outcome_of().code, build_sources_per_folder);
    project.subfolders_in_one_file = 1;
    project.checksum = "sha256";
    EXPECT_EQ(build_outcome_of().code, build_sources_checksum);
    project.checksum = "";
    // This is set directly, bypassing more_sources_text, to feed the parser a label holding "/".
    // The error text then names that label.
    project.more_sources = "folder\tbad/label\t/x";
    const build_outcome o = build_outcome_of();
    EXPECT_EQ(o.code, build_sources_refused);
    EXPECT_NE(o.system_error.find("bad/label"), std::string::npos) << o.system_error;
    EXPECT_FALSE(fs::exists(tmp.path() / "out" / "all.html"));
}

// The output inside a source is left out of its listing, as with one source.
TEST_F(MergedListing, TheOutputInsideASourceIsNotListed) {
    project.save = (tmp / "b/disk/all.html").c_str();
    ASSERT_EQ(build(), build_ok);
    // Otherwise the second build would list all.html inside b/disk, and the expected files are
    // only x, "y y" and z.
    ASSERT_EQ(build(), build_ok);  // the second run finds the first's output there
    EXPECT_EQ(vars(tmp / "b/disk/all.html")["name_files"], (strings{"x", "y y", "z"}));
}

TEST_F(MergedListing, ASiteHasAPagePerSourceAndSearchesThemAll) {
    // Search files are placed in the data folder, beside the dump template, before the site build.
    write_text(tmp.path() / "kkdata" / "site_search.js", "// search\n");
    write_text(tmp.path() / "kkdata" / "site_search.css", "/* search */\n");
    project.site_folder = (tmp / "site").c_str();
    ASSERT_EQ(build(), build_ok);
    // Chains each folder name into a site key and returns the path of its first page, so expected
    // links follow the site's own page naming.
    auto page = [](const std::vector<std::string>& names) {
        site_folder_key key;
        for (const std::string& name : names) key = site_folder_key(key, name);
        return key.page_path(1);
    };
    const std::set<std::string> top = rows(vars(tmp / "site/index.html"));
    EXPECT_EQ(top, (std::set<std::string>{"disk -> " + page({"disk"}), "disk (2) -> " + page({"disk (2)"}),
                                          "Backups -> " + page({"Backups"})}));
    // Site pages link straight into the sources, relative to where the page lies in the site.
    EXPECT_TRUE(rows(vars(tmp / ("site/" + page({"disk (2)"})))).count("y y.txt -> ../../../b/disk/y%20y.txt"));
    EXPECT_TRUE(rows(vars(tmp / ("site/" + page({"Backups", "m"})))).count("z.txt -> ../../../m/z.txt"));

    // one index over every source, each name leading to the page that lists it
    std::set<std::string> indexed;
    // Paths from every shard are gathered, so a name is found whichever shard holds it.
    for (const auto& shard : read_site_search_index(tmp.path() / "site").shard_paths)
        indexed.insert(shard.begin(), shard.end());
    for (const char* path : {"disk/sub/x.txt", "disk (2)/y y.txt", "Backups/m/z.txt", "disk", "Backups"})
        EXPECT_TRUE(indexed.count(path)) << path;
    const std::string shard = read_text(tmp / "site/search/s0.js");
    // Each index entry pairs a row's path with the page that lists it.
    EXPECT_NE(shard.find("[\"disk (2)/y y.txt\",\"" + page({"disk (2)"}) + "\""), std::string::npos) << shard;

    // a site inside any folder source is refused, as for one source
    project.site_folder = (tmp / "b/disk/site").c_str();
    // b/disk is the second source. The overlap is refused before the site folder is made.
    EXPECT_EQ(build(), build_site_overlaps);
    EXPECT_FALSE(fs::exists(tmp.path() / "b" / "disk" / "site"));
}

}  // namespace
}  // namespace brevano::test
