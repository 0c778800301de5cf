#pragma once

#include "core/kkarr.h"
#include "core/kkval.h"
#include "files/file_tree.h"
#include "files/read_tar.h"
#include "files/stream_decoder.h"

#include <cstdint>

#include <functional>
#include <string>
#include <vector>

namespace brevano {

struct build_progress;
class listing_settings;
class reference_tables;
class settings_file;
class kkhash;
struct number_format;
class row_lookups;

// Everything one build needs, taken from a settings record and a formatter.
// The build gets its own copy and changes its texts (separators, trailing
// backslashes, lower case), never the caller's settings. The tables, the
// number format and the filters are only read and must outlive the build.
struct listing_parameters {
    int source = 0;          // 0 folder, 1 archive
    kkval path;              // the folder or archive
    kkval save;              // output file
    int subfolders = 0;      // 1 = recursive
    int one_file = 0;        // with recursion: one output file for the tree
    kkval date_format;       // strftime conversions
    int utc_dates = 0;       // 1 = dates in UTC, else local time
    int order = 0;           // 0 as read, 1 name, 2 extension, 3 size, 4 date
    int descending = 0;      // reverse every sibling list after sorting
    int show_summary = 0;
    int show_folders = 0;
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
    int size_units = 0;      // 0 bytes, 1 kilobytes, 2 megabytes
    kkval data_folder;       // where the template and tables live
    kkval template_name;     // template file inside the data folder
    const brevano::settings_file* ext_descriptions = nullptr;
    const brevano::settings_file* ext_images = nullptr;
    const brevano::settings_file* type_descriptions = nullptr;
    const brevano::settings_file* type_images = nullptr;
    int html_links = 0;      // 1 = links HTML-escaped, 0 = percent-encoded
    const brevano::number_format* number_format = nullptr;
    const filter_set* filters = nullptr;
    build_progress* progress = nullptr;  // counts to add to, when someone watches
    // The look-ups that the listings of a run share (a listing makes its own
    // when there are none); made by the build.
    row_lookups* lookups = nullptr;
    kkval settings_file;     // the settings file read, never overwritten by the output
    std::vector<kkval> table_files;  // the data tables read, never overwritten either
    // Per-folder listings: each folder skipped, as "path: reason", for the
    // caller to report (none kept when null).
    std::vector<std::string>* skipped = nullptr;
    // A single output the program named itself (the default index.html):
    // as in a per-folder run, a file already under its name is replaced only
    // when its folder's record says a listing wrote it.
    bool output_recorded = false;
    // Replaces a file under the output name that no listing wrote (never a
    // link, a folder or an input of the build).
    bool force = false;
    // The last steps of writing a listing, for a caller that acts between
    // them (tests): the complete listing closed under its temporary name,
    // then (with a record) the record noting it, then the rename into place.
    enum class commit_step { listing_closed, record_noted };
    std::function<void(commit_step)> commit_watch;
    // What the build puts in front of every entry's path in a link, already
    // encoded as links are: the way from the page's folder to the listed
    // folder, or the base URL.
    kkval link_base = kkval("");
    // The most memory a decoder of a compressed archive may take.
    std::uint64_t decoder_memory_limit = default_decoder_memory_limit;
    // What an archive's compressed data did wrong, for the caller to report
    // (none kept when null).
    decode_problem* archive_problem = nullptr;
    // One listing per folder: the names of the folders from the source down
    // to the one this listing shows (the source's name alone for its own
    // listing); empty for a single listing.
    std::vector<kkval> folder_trail;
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
