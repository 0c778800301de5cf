#pragma once

#include <string>
#include <vector>

#include "core/kkval.h"
#include "settings/settings_file.h"

namespace brevano {

// Everything a user chooses for one listing. A settings file stores the
// fields under their own names as keys: the 25 of every settings file, and
// base_url, which a file names only when it is set (files without it keep
// their meaning). After load_file every field holds
// the text read; integer settings are always read through as_int(), so "1"
// and 1 mean the same.
class listing_settings {
public:
    listing_settings() { reset(); }

    // Every field back to its default.
    void reset();
    // Replaces the record by a settings file: true, or false when the file
    // cannot be read (the record then holds its defaults), as settings_file::read
    // answers. A key missing from the file leaves its field empty, not at its
    // default; a key given twice counts with its first value.
    [[nodiscard]] bool load_file(const kkval& path);
    // load_file, also naming the keys the file lacks (which it leaves empty),
    // in the order of the fields (base_url, which is optional, is never
    // missing).
    [[nodiscard]] bool load_file(const kkval& path, std::vector<std::string>& missing_keys);
    // Writes the record as a settings file: true, or false when it cannot be
    // written.
    [[nodiscard]] bool save_file(const kkval& path) const;
    // The settings file save_file writes, as text.
    std::string text() const;

    // "file://" + folder + "images", backslashes turned into slashes: the
    // image folder of an installation, for new settings.
    static kkval local_image_dir(const kkval& folder);

    // The field stored under a settings-file key (lower case), or null for a
    // key that is none of the record's.
    kkval* field(const std::string& key);
    // The settings-file keys, in the order of the fields.
    static const std::vector<std::string>& keys();
    // How many of them every settings file names (those before base_url).
    static std::size_t required_key_count();

    kkval source;                  // 0 folder, 1 archive, 2 file list
    kkval path;                    // the folder, archive or file list ("-": standard input)
    kkval save;                    // output file; a bare name goes beside the source
    kkval mask;                    // files to include: wildcards separated by ";"
    kkval skip_files;              // files to leave out
    kkval folder_include;          // folders to include
    kkval folder_skip;             // folders to leave out
    kkval subfolders;              // 1 = recursive
    kkval subfolders_in_one_file;  // with recursion: 1 = one output file, 0 = one per folder
    kkval date_format;             // strftime conversions
    kkval is_gmt_date;             // 1 = dates in UTC, 0 = local time
    kkval order_files;             // 0 as read, 1 name, 2 extension, 3 size, 4 date, 5 natural
    kkval sort_order;              // 0 ascending, 1 descending
    kkval show_summary;            // handed to the template
    kkval show_folders;            // handed to the template
    kkval image_dir;               // URL prefix of the icon images; empty: icons inside the page
    kkval size_units;              // 0 bytes, 1 kilobytes, 2 megabytes
    kkval format;                  // template file name inside the data folder
    kkval url_html_escape;         // links: 0 percent-encoded, 1 HTML-escaped
    kkval time_filter;             // 1 = keep files modified between time_start and time_end
    kkval time_start;              // seconds since 1970, UTC
    kkval time_end;
    kkval size_filter;             // 1 = keep files sized between size_start and size_end
    kkval size_start;              // bytes
    kkval size_end;
    kkval base_url;                // links start with it rather than with the path from the page
    kkval show_readme;             // 1 = a folder's README above its rows
    kkval checksum;                // digests of the files: "" (none), sha256, sha1 or md5
    kkval hide_hidden;             // 1 = leave out dot names and hidden or system entries
    kkval hide_junk;               // 1 = leave out the names of system and NAS junk (Thumbs.db, @eaDir, ...)
    kkval use_gitignore;           // 1 = leave out what .gitignore files along the tree ignore, as git does
    kkval exclude_from;            // a file of ignore patterns applied from the top; as the user named it
    kkval site_folder;             // the site form: its own output folder, one page per folder; "" for none
    kkval page_rows;               // the site form: the most rows of one page; "" for 1,000
    kkval list_form;               // a file list's form: "" (from its content), rclone-json, json-lines, find, s3-inventory
    kkval skip_bad_lines;          // 1 = a file list's bad lines are left out and counted
    kkval s3_endpoint;             // an s3:// source's store; empty: AWS_ENDPOINT_URL, the profile's, or AWS
    kkval s3_path_style;           // 1 = the bucket in the path of the store's address, not in its host name
    kkval remote_connections;      // the most requests at once to a remote source
    kkval more_sources;            // sources listed with path, one a line (listing/merged_sources.h); "" for none
    kkval snapshot_file;           // the snapshot file the run keeps what it listed in; "" for none
    kkval rehash;                  // 1 = read every file for its digest, even those the snapshot knows
    kkval changes_from;            // a listing of what changed since this snapshot or source; "" for none

private:
    settings_file as_settings_file() const;
};

}  // namespace brevano
