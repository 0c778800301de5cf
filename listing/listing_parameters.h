#pragma once

#include "core/kkarr.h"
#include "core/kkval.h"
#include "files/entry_identity.h"
#include "files/file_digests.h"
#include "files/file_list.h"
#include "files/file_tree.h"
#include "files/stream_decoder.h"
#include "listing/folder_totals.h"
#include "listing/listing_choices.h"
#include "listing/merged_sources.h"

#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brevano {

class listing_settings;
struct change_listing;
class reference_tables;
class settings_file;
class kkhash;
struct number_format;

// The rows of a site's page unless the settings say otherwise.
constexpr std::int64_t default_page_rows = 1000;

// One page of a site while it is written: where it lies in the site and
// the links that lead from it to the site's other pages, each encoded as
// links are (see build_site.h).
struct site_page {
    kkval site_root = kkval("");  // the way up to the site's top: "" or "../../"
    // The first page of each folder of the trail above this one, from the top.
    std::vector<kkval> trail_urls;
    // The subfolders of this page's tree (its nodes) that have a page, with
    // the link to it; a subfolder without one links into the source.
    std::unordered_map<const kkfile_node*, kkval> subfolder_pages;
    std::int64_t page_number = 1, page_count = 1;
    std::int64_t first_row = 0, last_row = 0, folder_rows = 0;  // rows counted from 1
    kkval first_url = kkval(""), previous_url = kkval(""), next_url = kkval(""), last_url = kkval("");
    kkval search_markup = kkval("");  // the search box, when the site has one
};

// Everything one build needs, taken from a settings record and a formatter:
// input only (what the build tells while it runs goes to a build_watcher).
// The build gets its own copy and changes its texts (separators, trailing
// backslashes, lower case), never the caller's settings. The tables, the
// number format and the filters are only read and must outlive the build.
struct listing_parameters {
    brevano::source_kind source = source_kind::folder;
    kkval path;              // the folder or archive
    kkval save;              // output file
    int subfolders = 0;      // 1 = recursive
    int one_file = 0;        // with recursion: one output file for the tree
    kkval date_format;       // strftime conversions
    date_zone dates = date_zone::local;
    entry_order order = entry_order::as_read;
    sort_direction direction = sort_direction::ascending;  // descending reverses every sibling list after sorting
    int show_summary = 0;
    int show_folders = 0;
    int show_readme = 0;     // a folder's README above its rows (the readme variable)
    kkval image_dir;         // URL prefix of the icons; empty: the icons go inside the page
    // Links: the address of the listed folder (of an archive's folder) on a
    // web server, put in front of every entry's path; empty for links
    // relative to the page.
    kkval base_url = kkval("");
    // Where the page will be read from when that is not where it is written
    // (a listing on standard output): its folder; empty when it is read
    // where it is written.
    kkval page_folder = kkval("");
    const kkhash* unit_names = nullptr;
    size_unit sizes = size_unit::bytes;
    kkval data_folder;       // where the template and tables live
    kkval template_name;     // template file inside the data folder
    const brevano::settings_file* ext_descriptions = nullptr;
    const brevano::settings_file* ext_images = nullptr;
    const brevano::settings_file* type_descriptions = nullptr;
    const brevano::settings_file* type_images = nullptr;
    link_encoding links = link_encoding::percent;
    const brevano::number_format* number_format = nullptr;
    const filter_set* filters = nullptr;
    kkval settings_file;     // the settings file read, never overwritten by the output
    std::vector<kkval> table_files;  // the data tables read, never overwritten either
    // A single output the program named itself (the default index.html):
    // as in a per-folder run, a file already under its name is replaced only
    // when its folder's record says a listing wrote it.
    bool output_recorded = false;
    // Replaces a file under the output name that no listing wrote (never a
    // link, a folder or an input of the build).
    bool force = false;
    // What the build puts in front of every entry's path in a link, already
    // encoded as links are: the way from the page's folder to the listed
    // folder, or the base URL.
    kkval link_base = kkval("");
    // The most memory a decoder of a compressed archive may take.
    std::uint64_t decoder_memory_limit = default_decoder_memory_limit;
    // One listing per folder: the names of the folders from the source down
    // to the one this listing shows (the source's name alone for its own
    // listing); empty for a single listing.
    std::vector<kkval> folder_trail;
    // One listing per folder: the subfolders of this listing's folder (its
    // tree's nodes) whose own listing is not written (none when null).
    const std::unordered_set<const kkfile_node*>* unlisted_subfolders = nullptr;
    // A listing that does not go down into its folders: their totals, read
    // by a walk of their own, by path below the source (the folder_trail's
    // names after the first, then the node's); null when the tree holds
    // all it shows.
    const folder_totals* measured_totals = nullptr;
    // The kind of digest every file of a folder source gets, with a sums
    // file of them beside the listing; none when empty.
    std::optional<os::digest_kind> checksum;
    // The digests of this listing's files (none when null).
    const file_digests* digests = nullptr;
    // A file of ignore patterns applied from the top of the source, as the
    // user named it (relative to the current folder when the build starts);
    // none when empty. A file that cannot be read stops the build.
    kkval exclude_from = kkval("");
    // The site form: the folder the site is written into, one page per
    // folder of the source (empty: another form), and the most rows a page
    // holds before the folder's rows go on over further pages.
    kkval site_folder = kkval("");
    std::int64_t page_rows = default_page_rows;
    // The page of a site being written (null outside the site form).
    const site_page* site = nullptr;
    // A file list source: its form, and whether its bad lines are left out
    // (counted) rather than failing the build.
    list_form list_form_read = list_form::automatic;
    bool skip_bad_lines = false;
    // A remote source (s3://, http://, https://): the object store's
    // endpoint (empty: from the environment), whether the bucket goes in the
    // address's path, and the most requests at once.
    std::string s3_endpoint;
    bool s3_path_style = false;
    int remote_connections = 8;
    // Several sources in one listing (merged_sources.h): every source, the
    // first being source and path, each a top-level folder of the tree;
    // empty for one source. A more_sources text that could not be read
    // leaves why in sources_refused, and the build refuses it.
    std::vector<given_source> sources;
    std::string sources_refused;
    // A merged listing: for each top-level folder (one per source), what
    // its entries' links start with and the folder's own link, encoded as
    // links are; and its name and path as the page shows them (the labels,
    // the sources' paths). Null, empty: one source.
    const std::unordered_map<const kkfile_node*, source_links>* source_links_of = nullptr;
    kkval merged_name = kkval("");
    kkval merged_path = kkval("");
    // A merged site: by label, where each source's entries are linked.
    std::unordered_map<std::string, source_place> source_places;
    // The snapshot file the run keeps what it listed in (empty: none), the
    // run's settings as a settings file, and whether every file is read for
    // its digest even when the snapshot knows it unchanged.
    kkval snapshot_file = kkval("");
    std::string settings_text;
    bool rehash = false;
    // A listing of what changed from this side (a snapshot file or a live
    // source) to the source; empty for a listing.
    kkval changes_from = kkval("");
    // A listing of changes: the records placed in the tree, whose variables
    // the template reads beside the listing's own (none when null).
    const change_listing* changes = nullptr;
    // When set, the build hands its tree, read and filtered as it would be
    // listed (names whole, in no order), here instead of writing a listing,
    // and answers what this answers: a live side of a comparison.
    std::function<int(kkfile_tree& tree, const listing_parameters& p)> take_tree;
    // With take_tree: where a folder's walk puts the identities of the
    // entries it hands over, as its folder reads give them (none asked when
    // null; none asked per entry where the reads leave them out).
    entry_identities* take_identities = nullptr;
};

// The name of a listed folder or archive: the last part of its path ("\\"
// or "/" separated), as the system writes it ("/" for a POSIX root).
kkval listed_name_of(const kkval& path);

// The four wildcard lists of a settings record as patterns, with the filter
// set that refers to them; both live as long as this object.
class listing_filters {
public:
    explicit listing_filters(const listing_settings& project);
    listing_filters(const listing_filters&) = delete;
    listing_filters& operator=(const listing_filters&) = delete;

    const filter_set& filters() const { return filters_; }

private:
    kkarr file_include_, file_skip_, folder_include_, folder_skip_;
    filter_set filters_;
};

// The parameters of a build of project with formatter's tables, the data
// folder and the filters (which must outlive the build).
listing_parameters listing_parameters_of(const listing_settings& project,
                                         const reference_tables& formatter,
                                         const kkval& data_folder, const filter_set& filters);

}  // namespace brevano
