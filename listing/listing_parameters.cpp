/*
 * Turns a settings record into the inputs of one build. listing_filters parses the four wildcard
 * lists into arrays it owns and points a filter_set at them, so that filter set is usable only
 * while the object lives. listing_parameters_of copies texts and numeric choices into a fresh
 * listing_parameters and keeps pointers to the formatter's tables and the caller's filters, which
 * must outlive the build. listed_name_of reduces a path to its last part, in the system's
 * spelling.
 */
#include "listing/listing_parameters.h"

#include "files/path_names.h"
#include "files/value_text.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "platform/library_file_access.h"

namespace brevano {

namespace {
// Narrows a setting's integer value to int, the type in which the numeric choices below are
// stored.
int int_of(const kkval& setting) { return static_cast<int>(setting.as_int()); }
}  // namespace

listing_filters::listing_filters(const listing_settings& project) {
    split_mask_list(project.mask, file_include_);
    split_mask_list(project.skip_files, file_skip_);
    split_mask_list(project.folder_include, folder_include_);
    split_mask_list(project.folder_skip, folder_skip_);
    // The filter set points into this object's own arrays, which is why copying it is deleted.
    filters_.file_include = &file_include_;
    filters_.file_skip = &file_skip_;
    filters_.folder_include = &folder_include_;
    filters_.folder_skip = &folder_skip_;
    filters_.time_filter = int_of(project.time_filter);
    filters_.time_start = project.time_start.as_int();
    filters_.time_end = project.time_end.as_int();
    filters_.size_filter = int_of(project.size_filter);
    // a negative bound reads as 0 rather than as a huge unsigned size
    std::int64_t start = project.size_start.as_int(), end = project.size_end.as_int();
    filters_.size_start = start < 0 ? 0 : static_cast<std::uint64_t>(start);
    filters_.size_end = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    filters_.hide_hidden = int_of(project.hide_hidden);
    filters_.hide_junk = int_of(project.hide_junk);
    filters_.use_gitignore = int_of(project.use_gitignore);
}

listing_parameters listing_parameters_of(const listing_settings& project,
                                         const reference_tables& formatter,
                                         const kkval& data_folder, const filter_set& filters) {
    listing_parameters p;
    p.source = source_kind_of(int_of(project.source));
    p.path.set_text(project.path);
    p.save.set_text(project.save);
    p.subfolders = int_of(project.subfolders);
    p.one_file = int_of(project.subfolders_in_one_file);
    p.date_format.set_text(project.date_format);
    p.dates = date_zone_of(int_of(project.is_gmt_date));
    p.order = entry_order_of(int_of(project.order_files));
    p.direction = sort_direction_of(int_of(project.sort_order));
    p.show_summary = int_of(project.show_summary);
    p.show_folders = int_of(project.show_folders);
    p.show_readme = int_of(project.show_readme);
    p.image_dir.set_text(project.image_dir);
    p.base_url.set_text(project.base_url);
    p.checksum = digest_kind_named(text_of(project.checksum));
    p.exclude_from.set_text(project.exclude_from);
    // A list form name that is not recognised falls back to automatic detection.
    if (!list_form_named(text_of(project.list_form), p.list_form_read)) p.list_form_read = list_form::automatic;
    // Only exactly 1 turns this flag (and rehash) on; other non-zero values leave it off, while
    // s3_path_style takes any non-zero value.
    p.skip_bad_lines = int_of(project.skip_bad_lines) == 1;
    p.s3_endpoint = text_of(project.s3_endpoint);
    p.s3_path_style = int_of(project.s3_path_style) != 0;
    p.snapshot_file.set_text(project.snapshot_file);
    p.rehash = int_of(project.rehash) == 1;
    // The run's whole settings text is kept only when a snapshot file is named.
    if (p.snapshot_file.length() > 0) p.settings_text = project.text();
    p.remote_connections = int_of(project.remote_connections);
    if (project.more_sources.length() > 0) {
        // The main source goes first, so that sources lists every source. If more_sources cannot
        // be parsed, sources is left empty and sources_refused keeps the reason.
        const given_source first{p.source, "", text_of(project.path)};
        if (!parse_more_sources(text_of(project.more_sources), first, p.sources, p.sources_refused))
            p.sources.clear();
    }
    p.changes_from.set_text(project.changes_from);
    p.unit_names = &formatter.size_unit_names;
    p.sizes = size_unit_of(int_of(project.size_units));
    p.data_folder.set_text(data_folder);
    p.template_name.set_text(project.format);
    p.ext_descriptions = &formatter.ext_descriptions;
    p.ext_images = &formatter.ext_images;
    p.type_descriptions = &formatter.type_descriptions;
    p.type_images = &formatter.type_images;
    p.links = link_encoding_of(int_of(project.url_html_escape));
    p.number_format = &formatter.number_format;
    p.table_files = formatter.table_files;
    p.filters = &filters;
    p.site_folder.set_text(project.site_folder);
    // A page_rows of zero or less keeps default_page_rows.
    if (project.page_rows.as_int() > 0) p.page_rows = project.page_rows.as_int();
    return p;
}

kkval listed_name_of(const kkval& path) {
    kkval name(path);
    // Separators become backslashes, then trailing ones are dropped, though never the first
    // character. For example, "C:/dir/" becomes "C:\dir" and the name "dir"; a lone "\" stays "\"
    // because n stops at 1.
    name.replace("/", "\\");
    int n = name.length();
    while (n > 1 && name.text()[n - 1] == '\\') --n;
    name.set_length(n);
    int slash = name.rfind("\\");
    // When nothing follows the last separator, the whole text is kept.
    if (slash >= 0 && slash + 1 < name.length()) name.erase_prefix(slash + 1);
    kkval native("");
    // The name is converted to the system's spelling, and its bytes are appended with their
    // explicit length.
    const std::string text = native_file_name(name.text());
    native.bytes().append(text.data(), static_cast<int>(text.size()));
    return native;
}

}  // namespace brevano
