#pragma once

// An archive listed two ways, by the program's readers and by libarchive, in
// one form that the two can be compared in.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brevano::test {

struct listed_member {
    std::string path;  // "/" between names, none at either end
    bool is_folder = false;
    bool stored = true;  // false for a folder that only the paths of others make
    std::uint64_t size = 0;
    std::int64_t time = 0;
};

struct archive_listing {
    bool read = false;  // listed whole, with success
    std::string error;  // why not
    std::vector<listed_member> members;
};

// Whether the archive is one the program is meant to read: libarchive finds a
// tar or zip in it (plain or in gzip, bzip2, xz or zstd), or finds nothing and
// the program takes it for an archive by its name or first bytes. A tar in
// any other compression, and every other format, are out.
bool archive_in_scope(const std::filesystem::path& file);

// The archive as the program reads it: its kind by name, first bytes or end
// record, then the reader of that kind.
archive_listing list_with_our_readers(const std::filesystem::path& file);

// The archive as libarchive reads it, with its tar and zip readers and its
// gzip, bzip2, xz and zstd decoders only.
archive_listing list_with_libarchive(const std::filesystem::path& file);

// Both listings as sorted lines, one per member (a folder once, whether
// stored or made by the paths below it), to be compared as they are. A
// folder's time counts where libarchive reads an entry of it; the time of a
// folder the paths make is the program's own choice.
void listing_lines(const archive_listing& ours, const archive_listing& reference, std::vector<std::string>& ours_lines,
                   std::vector<std::string>& reference_lines);

// A member path as the listing's tree names it: names between "/", without
// the empty names of a leading, doubled or trailing "/" and without ".".
std::string tree_path(const std::string& path);

}  // namespace brevano::test
