#pragma once

// Where the pages of a site lie inside its folder. A folder's name may be
// anything its file system allows, or an archive holds: "..", "\" and
// control characters, names past any length limit, names that differ only
// in case (which a Windows folder would take for one). None of it reaches a
// page's file name: the top folder's pages lie at the site's top
// (index.html, index-2.html, ...), every other folder's under
// "d/<2 hex digits>/<32 hex digits>[-N].html", the digits those of the
// SHA-256 of its names below the top, each name followed by a NUL byte.
// Only lower-case letters, digits, "-" and "." make up these names, so
// they are the same on every system, the same on every run over the same
// tree, and a link to one needs no encoding.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevano {

// One folder of the site: its names below the top (none for the top).
class site_folder_key {
public:
    // The top folder.
    site_folder_key() = default;
    // The folder called name inside parent.
    site_folder_key(const site_folder_key& parent, std::string_view name);

    bool is_top() const { return hex_.empty(); }
    // The page's file name and its folder inside the site, "/" separated
    // ("" at the top, else "d/xx"); page is counted from 1.
    std::string page_folder() const;
    std::string page_file(std::int64_t page) const;
    // The page's path inside the site, "/" separated, as a link from the
    // site's top writes it.
    std::string page_path(std::int64_t page) const;

private:
    std::string hex_;  // the digest of the names; empty at the top
    // the digest's input so far, kept for the subfolders: the names below
    // the top, each followed by a NUL byte
    std::string names_;
};

// Whether file could be a page's file name in the site's folder folder ("" at
// the top, else "d/xx"): one that a run of the site writes there.
bool is_page_file_name(const std::string& folder, const std::string& file);

// The way up from a page in folder (a page_folder()) to the site's top.
std::string site_root_of(const std::string& page_folder);

}  // namespace brevano
