#include "listing/site_search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "listing/text_escapes.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using test::temp_folder;
namespace fs = std::filesystem;

// The text of a script string literal (from just after its opening quote)
// back as UTF-8, up to its closing quote; at is left after that quote.
std::string unescape_script_string(const std::string& s, std::size_t& at) {
    std::string out;
    const auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    };
    while (at < s.size() && s[at] != '"') {
        const char c = s[at++];
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control byte in a literal";
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "a byte beyond ASCII in a literal";
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = s[at++];
        if (e != 'u') {
            out += e;
            continue;
        }
        std::uint32_t unit = std::stoul(s.substr(at, 4), nullptr, 16);
        at += 4;
        if (unit >= 0xd800 && unit < 0xdc00 && s.compare(at, 2, "\\u") == 0) {
            const std::uint32_t low = std::stoul(s.substr(at + 2, 4), nullptr, 16);
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            at += 6;
        }
        put(unit);
    }
    ++at;
    return out;
}

struct written_index {
    std::vector<std::string> starts;                    // as bytes
    std::vector<std::vector<std::string>> shard_paths;  // per shard, the paths in it
    std::vector<std::uintmax_t> shard_sizes;
    long long entries = -1;
};

std::string bytes_of_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

written_index read_index(const temp_folder& out) {
    written_index w;
    const std::string manifest = out.read("search/manifest.js");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(manifest, m, std::regex("\"entries\":([0-9]+),\"starts\":\\[(.*)\\]")));
    w.entries = std::stoll(m[1]);
    const std::string list = m[2];
    const std::regex quoted("\"([0-9a-f]*)\"");
    for (std::sregex_iterator i(list.begin(), list.end(), quoted), end; i != end; ++i)
        w.starts.push_back(bytes_of_hex((*i)[1]));
    for (std::size_t n = 0; n < w.starts.size(); ++n) {
        const std::string file = "search/s" + std::to_string(n) + ".js";
        const std::string text = out.read(file);
        w.shard_sizes.push_back(text.size());
        const std::string head = "brevanoSiteSearch.shard(" + std::to_string(n) + ",[\n";
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << file;
        std::vector<std::string> paths;
        for (std::size_t at = head.size(); at < text.size() && text.compare(at, 2, "[\"") == 0;) {
            at += 2;
            paths.push_back(unescape_script_string(text, at));
            at = text.find('\n', at);
            if (at == std::string::npos) break;
            ++at;
        }
        EXPECT_TRUE(text.size() >= 5 && text.compare(text.size() - 5, 5, "\n]);\n") == 0) << file;
        w.shard_paths.push_back(paths);
    }
    return w;
}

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
    const written_index w = read_index(f.out);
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
    const written_index w = read_index(f.out);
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
    expect_whole_and_ordered(read_index(f.out), expected, 1000000);
}

TEST(SiteSearchIndex, AFailedRunLeavesThePreviousIndexWhole) {
    index_folders f;
    write_index(f, {"first/one.txt"}, 1000000);
    {
        site_search_index dropped(f.out.system_path(), f.data.system_path());
        dropped.add({"second/two.txt", false, 1, 1, "second/index.html"});
    }
    EXPECT_EQ(read_index(f.out).shard_paths, std::vector<std::vector<std::string>>{{"first/one.txt"}});
    EXPECT_FALSE(fs::exists(f.out.path() / "search.new"));

    // a data folder without the page's script: the build fails, the old index stays
    temp_folder empty_data;
    site_search_index missing(f.out.system_path(), empty_data.system_path());
    missing.add({"third/three.txt", false, 1, 1, "third/index.html"});
    EXPECT_EQ(missing.finish().code, build_output_unwritable);
    EXPECT_EQ(read_index(f.out).shard_paths, std::vector<std::vector<std::string>>{{"first/one.txt"}});

    write_index(f, {"fourth/four.txt"}, 1000000);
    EXPECT_EQ(read_index(f.out).shard_paths, std::vector<std::vector<std::string>>{{"fourth/four.txt"}});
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
