/*
 * Reads back the search index a build wrote under a site's search folder, as a page's script would
 * take it. read_site_search_index pulls the entry count and the hex-coded shard starts from
 * manifest.js, then opens one shard file per start, s0.js upward, and runs each row's path through
 * unescape_script_string. Format checks are gtest expectations, so a malformed file records a
 * failure rather than stopping the read.
 */
#pragma once

// Reads a site's search index back as a page's script sees it: the starts of
// the shards from the manifest and the paths in each shard, unescaped.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace brevano {

// The text of a script string literal (from just after its opening quote)
// back as UTF-8, up to its closing quote; at is left after that quote.
inline std::string unescape_script_string(const std::string& s, std::size_t& at) {
    std::string out;
    // Writes code point c as UTF-8 in one to four bytes; 0x100, for one, gives 0xc4 then 0x80.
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
        // Raw bytes must be printable ASCII, 0x20 to 0x7f; anything else has to come as an escape.
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control byte in a literal";
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "a byte beyond ASCII in a literal";
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = s[at++];
        // Other escapes yield the character after the backslash as it stands, so an escaped quote
        // or backslash comes out bare.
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
    // Stays -1 until the manifest's count is read.
    long long entries = -1;
};

inline std::string bytes_of_hex(const std::string& hex) {
    std::string out;
    // Two hex digits per byte, so 0a10 gives bytes 10 and 16; an odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline written_index read_site_search_index(const std::filesystem::path& site) {
    written_index w;
    const std::string manifest = test::read_text(site / "search" / "manifest.js");
    std::smatch m;
    // The greedy group runs to the last ] in the manifest.
    EXPECT_TRUE(std::regex_search(manifest, m, std::regex("\"entries\":([0-9]+),\"starts\":\\[(.*)\\]")));
    w.entries = std::stoll(m[1]);
    const std::string list = m[2];
    const std::regex quoted("\"([0-9a-f]*)\"");
    for (std::sregex_iterator i(list.begin(), list.end(), quoted), end; i != end; ++i)
        w.starts.push_back(bytes_of_hex((*i)[1]));
    for (std::size_t n = 0; n < w.starts.size(); ++n) {
        const std::string file = "s" + std::to_string(n) + ".js";
        const std::string text = test::read_text(site / "search" / file);
        w.shard_sizes.push_back(text.size());
        const std::string head = "brevanoSiteSearch.shard(" + std::to_string(n) + ",[\n";
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << file;
        std::vector<std::string> paths;
        // Rows are lines opening with [" and the first line that does not, normally the closing
        // ]);, ends them; after each path the rest of its line is skipped.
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

}  // namespace brevano
