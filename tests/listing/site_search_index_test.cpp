#include "listing/site_search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "listing/text_escapes.h"
#include "tests/listing/site_search_reading.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using test::temp_folder;
namespace fs = std::filesystem;

std::string key_of(const std::string& path) {
    std::string key = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Each path exactly once, every shard within the limit, every key inside
// its shard's range (what the page relies on to pick the shards to load).
void expect_whole_and_ordered(const written_index& w, const std::vector<std::string>& paths, std::uint64_t limit) {
    EXPECT_EQ(w.entries, static_cast<long long>(paths.size()));
    std::map<std::string, int> seen;
    for (std::size_t n = 0; n < w.shard_paths.size(); ++n) {
        EXPECT_LE(w.shard_sizes[n], limit) << "shard " << n;
        if (n) {
            EXPECT_LE(w.starts[n - 1], w.starts[n]) << "shard " << n;
        }
        for (const std::string& p : w.shard_paths[n]) {
            ++seen[p];
            EXPECT_LE(w.starts[n], key_of(p)) << p << " in shard " << n;
            if (n + 1 < w.starts.size()) {
                EXPECT_LE(key_of(p), w.starts[n + 1]) << p << " in shard " << n;
            }
        }
    }
    std::map<std::string, int> expected;
    for (const std::string& p : paths) ++expected[p];
    EXPECT_EQ(seen, expected);
}

struct index_folders {
    temp_folder out;
    temp_folder data;
    index_folders() {
        data.write("site_search.js", "// the page's script\n");
        data.write("site_search.css", "/* its look */\n");
    }
};

void write_index(const index_folders& f, const std::vector<std::string>& paths, std::uint64_t limit) {
    site_search_index index(f.out.system_path(), f.data.system_path(), limit);
    for (std::size_t i = 0; i < paths.size(); ++i)
        index.add({paths[i], i % 7 == 0, i * 1000, 1700000000 + static_cast<std::int64_t>(i), "folder/index.html"});
    const build_outcome done = index.finish();
    ASSERT_TRUE(done.ok()) << done.code << " " << done.path;
}

TEST(SiteSearchIndex, EveryEntryInExactlyOneShardWithinItsKeyRange) {
    std::vector<std::string> paths;
    char name[64];
    for (int i = 0; i < 1500; ++i) {
        std::snprintf(name, sizeof name, "dir %d/File %05d.txt", i % 13, i);
        paths.push_back(name);
    }
    for (int i = 0; i < 300; ++i) paths.push_back("site " + std::to_string(i) + "/index.html");  // one name, many shards
    for (int i = 0; i < 200; ++i) paths.push_back("deep/" + std::string(150, 'a') + std::to_string(i));
    for (int i = 0; i < 100; ++i) paths.push_back("\xc3\xa9t\xc3\xa9 " + std::to_string(i) + ".jpg");
    paths.insert(paths.end(), {"x", "X", "short/x", "a\"b\\c</script>.txt", "line\xe2\x80\xa8sep", "ctl\x01\x1f\x7f"});
    index_folders f;
    write_index(f, paths, 4096);
    const written_index w = read_site_search_index(f.out.path());
    EXPECT_GT(w.starts.size(), 20u);
    expect_whole_and_ordered(w, paths, 4096);
    EXPECT_TRUE(f.out.read("search/search.js").size() > 0 && f.out.read("search/search.css").size() > 0);
    EXPECT_FALSE(fs::exists(f.out.path() / "search.new"));
}

TEST(SiteSearchIndex, ShardsOfManyLongNamesStayWithinOneMegabyte) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i)
        paths.push_back("a rather long folder name/" + std::string(200, 'n') + " \xe2\x80\x94 " + std::to_string(i));
    index_folders f;
    write_index(f, paths, 1000000);
    const written_index w = read_site_search_index(f.out.path());
    EXPECT_GT(w.starts.size(), 4u);
    expect_whole_and_ordered(w, paths, 1000000);
}

TEST(SiteSearchIndex, OddNamesComeBackExactly) {
    // what a script reads from the shard: invalid bytes as U+FFFD, all else the same
    const std::vector<std::pair<std::string, std::string>> names = {
        {"quote\"and'apostrophe", "quote\"and'apostrophe"},
        {"back\\slash\\", "back\\slash\\"},
        {"</script><script>alert(1)</script>", "</script><script>alert(1)</script>"},
        {"<!-- comment", "<!-- comment"},
        {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "ls\xe2\x80\xa8ps\xe2\x80\xa9"},
        {"tab\tnl\ncr\rnul-free\x01\x1b", "tab\tnl\ncr\rnul-free\x01\x1b"},
        {"emoji \xf0\x9f\x98\x80 and \xe4\xb8\xad", "emoji \xf0\x9f\x98\x80 and \xe4\xb8\xad"},
        {"latin-1 \xe9t\xe9", "latin-1 \xef\xbf\xbdt\xef\xbf\xbd"},
    };
    std::vector<std::string> given, expected;
    for (const auto& n : names) {
        given.push_back("folder/" + n.first);
        expected.push_back("folder/" + n.second);
    }
    index_folders f;
    write_index(f, given, 1000000);
    expect_whole_and_ordered(read_site_search_index(f.out.path()), expected, 1000000);
}

TEST(SiteSearchIndex, AFailedRunLeavesThePreviousIndexWhole) {
    index_folders f;
    write_index(f, {"first/one.txt"}, 1000000);
    {
        site_search_index dropped(f.out.system_path(), f.data.system_path());
        dropped.add({"second/two.txt", false, 1, 1, "second/index.html"});
    }
    EXPECT_EQ(read_site_search_index(f.out.path()).shard_paths, std::vector<std::vector<std::string>>{{"first/one.txt"}});
    EXPECT_FALSE(fs::exists(f.out.path() / "search.new"));

    // a data folder without the page's script: the build fails, the old index stays
    temp_folder empty_data;
    site_search_index missing(f.out.system_path(), empty_data.system_path());
    missing.add({"third/three.txt", false, 1, 1, "third/index.html"});
    EXPECT_EQ(missing.finish().code, build_output_unwritable);
    EXPECT_EQ(read_site_search_index(f.out.path()).shard_paths, std::vector<std::vector<std::string>>{{"first/one.txt"}});

    write_index(f, {"fourth/four.txt"}, 1000000);
    EXPECT_EQ(read_site_search_index(f.out.path()).shard_paths, std::vector<std::vector<std::string>>{{"fourth/four.txt"}});
    EXPECT_FALSE(fs::exists(f.out.path() / "search.old"));
}

TEST(ScriptString, IsPlainAsciiThatNeitherEndsAScriptNorALine) {
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"say \"hi\" \\ 'there'", "say \\\"hi\\\" \\\\ 'there'"},
        {"</script>", "\\u003c/script>"},
        {"a\nb\r\t\x01\x7f", "a\\u000ab\\u000d\\u0009\\u0001\\u007f"},
        {"\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\\u00e9 \\ud83d\\ude00"},
        {"bad \xe9 \xc3", "bad \\ufffd \\ufffd"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_script_string(c.text, out);
        EXPECT_EQ(out, c.literal) << c.text;
    }
}

}  // namespace
}  // namespace brevano
