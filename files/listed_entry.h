#pragma once

// The seam between a source that lists entries by path (a file list, and
// any listing service that answers with paths) and the file tree: a source
// yields listed entries one at a time, and a listed_tree places them as an
// archive's members are placed, so that every style, filter and order works
// on them unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace brevano {

class kkfile_node;
class kkfile_tree;

struct listed_entry {
    // "/" between names, relative to the listed top; a trailing "/" names a
    // folder as well. Checked and tidied by listed_tree::add.
    std::string_view path;
    bool is_folder = false;
    std::uint64_t size = 0;  // files only
    std::int64_t time = 0;   // seconds since 1970 UTC
    // Digests the source gives, in hexadecimal; empty when it gives none.
    std::string_view md5, sha1, sha256;
};

// The most bytes a listed size may hold: what a signed 64-bit count takes,
// as every file system and store keeps sizes.
constexpr std::uint64_t largest_listed_size = 0x7fffffffffffffffULL;

class listed_tree {
public:
    explicit listed_tree(kkfile_tree& tree);

    // Places e under the folders its path names, making those not placed
    // yet. Empty when placed; otherwise why the path cannot be placed
    // (empty, absolute, with a ".." or a NUL byte), nothing placed. line is
    // the place in the source that named e, for the conflicts that only
    // the whole tree shows.
    std::string add(const listed_entry& e, std::uint64_t line);

    // A source's entry that finish found wrong, with the line that named it.
    struct conflict {
        std::uint64_t line = 0;
        std::string reason;
    };
    // Once every entry is placed: dates the folders no entry dated by what
    // they hold, and checks that no path is listed twice as a file or as
    // both a file and a folder. With drop_duplicates a file listed again is
    // left out (its later entries) and counted in dropped; a file and a folder
    // of one path is always a conflict. Answers the first conflict (line 0
    // and empty reason: none).
    conflict finish(bool drop_duplicates, std::uint64_t& dropped);

private:
    kkfile_tree& tree_;
    std::unordered_set<const kkfile_node*> dated_;
    std::string tidy_;
};

}  // namespace brevano
