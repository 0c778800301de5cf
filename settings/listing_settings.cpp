#include "settings/listing_settings.h"

#include "settings/settings_file.h"
#include "files/file_utils.h"

namespace brevano {

namespace {

struct field_key {
    const char* key;
    kkval listing_settings::*field;
    // A key newer than the settings files of 2.1: a file without it means
    // its default, and a file gets it only when it differs from that.
    bool optional = false;
};

using p = listing_settings;

// The settings file keys, one per field. Every key is read with its first
// value and written as its only value; the file lists them sorted by their
// bytes whatever the order here.
const field_key field_keys[] = {
    {"source", &p::source}, {"path", &p::path}, {"save", &p::save}, {"mask", &p::mask},
    {"skip_files", &p::skip_files}, {"folder_include", &p::folder_include},
    {"folder_skip", &p::folder_skip}, {"subfolders", &p::subfolders},
    {"subfolders_in_one_file", &p::subfolders_in_one_file}, {"date_format", &p::date_format},
    {"is_gmt_date", &p::is_gmt_date}, {"order_files", &p::order_files},
    {"sort_order", &p::sort_order}, {"show_summary", &p::show_summary},
    {"show_folders", &p::show_folders}, {"image_dir", &p::image_dir},
    {"size_units", &p::size_units}, {"format", &p::format},
    {"url_html_escape", &p::url_html_escape}, {"time_filter", &p::time_filter},
    {"time_start", &p::time_start}, {"time_end", &p::time_end},
    {"size_filter", &p::size_filter}, {"size_start", &p::size_start}, {"size_end", &p::size_end},
    {"base_url", &p::base_url, true},
    {"show_readme", &p::show_readme, true},
    {"checksum", &p::checksum, true},
    {"hide_hidden", &p::hide_hidden, true},
    {"hide_junk", &p::hide_junk, true},
    {"use_gitignore", &p::use_gitignore, true},
    {"exclude_from", &p::exclude_from, true},
    {"site_folder", &p::site_folder, true},
    {"page_rows", &p::page_rows, true},
    {"list_form", &p::list_form, true},
    {"skip_bad_lines", &p::skip_bad_lines, true},
    {"s3_endpoint", &p::s3_endpoint, true},
    {"s3_path_style", &p::s3_path_style, true},
    {"remote_connections", &p::remote_connections, true},
    {"more_sources", &p::more_sources, true},
    {"snapshot_file", &p::snapshot_file, true},
    {"rehash", &p::rehash, true},
    {"changes_from", &p::changes_from, true},
};

}  // namespace

void listing_settings::reset() {
    source = 0;
    path = "";
    save = "index.html";
    mask = "*";
    skip_files = "";
    folder_include = "*";
    folder_skip = "";
    subfolders = 0;
    subfolders_in_one_file = 0;
    date_format = "%c";
    is_gmt_date = 0;
    order_files = 0;
    sort_order = 0;
    show_summary = 0;
    show_folders = 1;
    image_dir = "";
    size_units = 0;
    format = "download.txt";
    url_html_escape = 0;
    time_filter = 0;
    time_start = now();
    time_end = time_start;
    size_filter = 0;
    size_start = 0;
    size_end = 1048576;
    base_url = "";
    show_readme = 0;
    checksum = "";
    // empty reads as 0: a settings file lists every entry unless told
    hide_hidden = "";
    hide_junk = "";
    use_gitignore = "";
    exclude_from = "";
    site_folder = "";
    page_rows = "";  // empty: the default (1,000)
    list_form = "";
    skip_bad_lines = "";
    s3_endpoint = "";
    s3_path_style = "";       // empty: the bucket in the host name
    remote_connections = "";  // empty: the default (8)
    more_sources = "";        // empty: path is the only source
    snapshot_file = "";
    rehash = "";  // empty reads as 0: digests of unchanged files come from the snapshot
    changes_from = "";        // empty: a listing, not a comparison
}

bool listing_settings::load_file(const kkval& file) {
    std::vector<std::string> ignored;
    return load_file(file, ignored);
}

bool listing_settings::load_file(const kkval& file, std::vector<std::string>& missing_keys) {
    reset();
    missing_keys.clear();
    settings_file settings;
    // only the record's own keys are kept, whatever else the file holds
    if (!settings.read_first_values(file, keys())) return false;
    for (const field_key& f : field_keys) {
        if (!settings.find_array(f.key)) {
            if (f.optional) continue;  // keeps its default
            missing_keys.push_back(f.key);
        }
        // a missing key empties its field: the defaults are not filled in
        settings.first_value(f.key, this->*f.field);
    }
    return true;
}

// The record as the settings file it is saved as: an optional key only when
// it has a value.
settings_file listing_settings::as_settings_file() const {
    settings_file settings;
    for (const field_key& f : field_keys)
        if (!f.optional || (this->*f.field).length() > 0) settings.set_value(f.key, this->*f.field);
    return settings;
}

bool listing_settings::save_file(const kkval& file) const { return as_settings_file().write(file); }

std::string listing_settings::text() const { return as_settings_file().text(); }

kkval* listing_settings::field(const std::string& key) {
    for (const field_key& f : field_keys)
        if (key == f.key) return &(this->*f.field);
    return nullptr;
}

const std::vector<std::string>& listing_settings::keys() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const field_key& f : field_keys) v.push_back(f.key);
        return v;
    }();
    return names;
}

std::size_t listing_settings::required_key_count() {
    std::size_t n = 0;
    for (const field_key& f : field_keys) n += f.optional ? 0 : 1;
    return n;
}

kkval listing_settings::local_image_dir(const kkval& folder) {
    kkval dir("file://");
    dir.concat(folder);
    dir.concat("images");
    dir.replace("\\", "/");
    return dir;
}

}  // namespace brevano
