// The settings record and the controls that show it.

#include "ui/main_window.h"
#include "listing/auto_size.h"
#include "listing/listing_choices.h"
#include "listing/merged_sources.h"
#include "ui/picker_time.h"

namespace brevano {

namespace {

// Reads a control's current text as a kkval for the record.
kkval text_of(const forms::control& c) { return kkval(c.text().c_str()); }

// Kb in a size field, bytes in the record: the text's leading digits times
// 1024 (a text without them gives 0).
kkval kilobytes_to_bytes(const forms::control& field) {
    kkval bytes = text_of(field);
    bytes.multiply(kkval(1024));
    return bytes;
}

// Bytes back to the Kb shown: integer division drops the remainder, so 1500 bytes shows as "1",
// and read back through kilobytes_to_bytes that becomes 1024.
std::string bytes_to_kilobytes(const kkval& bytes) {
    return std::to_string(bytes.as_int() / 1024);
}

// A switch of the newer settings, which a file lacks until it is turned on:
// checked stores 1; unchecked stores 0 only over a value that was on, so
// that a file saved from the window keeps to the keys it had.
void switch_to_settings(const forms::check_box& check, kkval& value) {
    if (check.checked())
        value = 1;
    else if (value.as_bool())
        value = 0;
}

}  // namespace

// The combo's items are matched by position with the styles' "style_file" array, item k being the
// file at index k; no selection, no array, or an index past the array's end gives an empty name.
kkval main_window::SelectedTemplateFile() {
    int index = template_combo.item_index();
    kkval name("");
    if (index < 0) return name;
    kkarr* files = formatter.styles.find_array(kkval("style_file"));
    if (files && index < files->count()) name = files->at(index);
    return name;
}

// Copies the controls into r field by field; where a group of buttons can have none chosen, those
// fields keep the values r came in with.
void main_window::ControlsToSettings(listing_settings& r) {
    // Archive is stored as 1, file list as 2, and any other state of the source buttons as 0.
    r.source = source_kind_archive.checked() ? 1 : source_kind_list.checked() ? 2 : 0;
    r.path = text_of(source_path_edit);
    {
        // The first source is built from the kind and path just stored, carrying the label kept
        // from the last load, and the memo's lines follow it; the whole list goes into
        // more_sources, so the first source is there as well as in source and path.
        std::vector<given_source> sources{given_source{source_kind_of(r.source.as_int()), first_source_label,
                                                     std::string(r.path.text())}};
        for (given_source& s : sources_of_lines(more_sources_memo.text())) sources.push_back(std::move(s));
        r.more_sources = more_sources_text(sources).c_str();
    }
    r.save = text_of(output_file_edit);
    r.mask = text_of(file_include_combo);
    r.skip_files = text_of(file_skip_edit);
    r.folder_include = text_of(folder_include_edit);
    r.folder_skip = text_of(folder_skip_edit);
    r.subfolders = recursive_check.checked() ? 1 : 0;
    r.subfolders_in_one_file = subfolders_in_one_file.checked() ? 1 : 0;
    // the site's folder counts only with its choice made
    r.site_folder = recursive_check.checked() && site_of_pages.checked() ? text_of(site_folder_edit) : kkval("");
    r.date_format = text_of(date_format_edit);
    r.is_gmt_date = utc_dates_check.checked() ? 1 : 0;
    // with no order button checked the value stays as it was
    forms::radio_button* orders[] = {&order_none, &order_name,  &order_extension,
                                     &order_size, &order_date, &order_natural};
    // Position k in this array is the stored value, 0 for none through 5 for natural;
    // SettingsToControls uses the same order, so both arrays must change together. Were more than
    // one checked, the last would win.
    for (int k = 0; k < 6; ++k)
        if (orders[k]->checked()) r.order_files = k;
    // Neither button down leaves sort_order as it was.
    if (ascending_button.down())
        r.sort_order = 0;
    else if (descending_button.down())
        r.sort_order = 1;
    r.show_summary = show_summary_check.checked() ? 1 : 0;
    r.show_folders = show_folders_check.checked() ? 1 : 0;
    r.show_readme = show_readme_check.checked() ? 1 : 0;
    r.image_dir = text_of(image_folder_edit);
    // Automatic stores automatic_size_unit; otherwise kilobytes gives 1, megabytes 2, and bytes,
    // with neither checked, 0, the same numbers SettingsToControls checks against.
    r.size_units = size_unit_automatic.checked()
                       ? automatic_size_unit
                       : (size_unit_kilobytes.checked() ? 1 : 0) + 2 * (size_unit_megabytes.checked() ? 1 : 0);
    r.format = SelectedTemplateFile();
    r.url_html_escape = link_html_escape.checked() ? 1 : 0;
    r.time_filter = time_filter_check.checked() ? 1 : 0;
    // Only the date part of the date picker and the time of day of the time picker count;
    // picker_to_utc joins them into one UTC moment.
    r.time_start = picker_to_utc(time_start_date.value(), time_start_time.value());
    r.time_end = picker_to_utc(time_end_date.value(), time_end_time.value());
    r.size_filter = size_filter_check.checked() ? 1 : 0;
    r.size_start = kilobytes_to_bytes(size_start_edit);
    r.size_end = kilobytes_to_bytes(size_end_edit);
    switch_to_settings(hide_hidden_check, r.hide_hidden);
    switch_to_settings(hide_junk_check, r.hide_junk);
    switch_to_settings(use_gitignore_check, r.use_gitignore);
    r.exclude_from = text_of(exclude_from_edit);
    r.changes_from = text_of(changes_from_edit);
    // with no checksum button checked the value stays as it was
    for (const auto& c : checksum_buttons())
        if (c.button->checked()) r.checksum = c.kind;
    r.snapshot_file = text_of(snapshot_file_edit);
    switch_to_settings(rehash_check, r.rehash);
}

// Shows r in the controls, the reverse of ControlsToSettings; a value a control cannot show leaves
// it untouched or with nothing chosen, as noted at each step.
void main_window::SettingsToControls(const listing_settings& r) {
    date_example_label.set_text("");
    // source_kind_of turns the stored number into a kind, and each radio button is checked only if
    // it matches that kind.
    const source_kind kind = source_kind_of(r.source.as_int());
    source_kind_archive.set_checked(kind == source_kind::archive);
    source_kind_list.set_checked(kind == source_kind::file_list);
    source_kind_folder.set_checked(kind == source_kind::folder);
    source_path_edit.set_text(r.path.text());
    {
        // sources that cannot be read back are shown as the settings hold them
        std::vector<given_source> sources;
        std::string why;
        const given_source first{kind, "", std::string(r.path.text())};
        // On success its first entry's label is kept in first_source_label for ControlsToSettings
        // to write back; on failure the label is cleared, the raw text is shown, and why goes
        // unused.
        const bool read = parse_more_sources(std::string(r.more_sources.text()), first, sources, why);
        first_source_label = read ? sources[0].label : "";
        more_sources_memo.set_text(read ? source_lines_of(sources).c_str() : r.more_sources.text());
    }
    output_file_edit.set_text(r.save.text());
    file_include_combo.set_text(r.mask.text());
    file_skip_edit.set_text(r.skip_files.text());
    folder_include_edit.set_text(r.folder_include.text());
    folder_skip_edit.set_text(r.folder_skip.text());
    recursive_check.set_checked(r.subfolders.as_bool());
    // Runs the window's own handler for the recursive box right after setting it, before the
    // subfolder and site choices below are set.
    on_recursive();
    bool one_file = r.subfolders_in_one_file.as_bool();
    // A non-empty site folder wins over the one-file flag: site_folder "out" with
    // subfolders_in_one_file 1 checks only site_of_pages, while an empty one checks
    // subfolders_in_one_file or file_per_subfolder by the stored flag.
    const bool site = r.site_folder.length() > 0;
    subfolders_in_one_file.set_checked(one_file && !site);
    file_per_subfolder.set_checked(!one_file && !site);
    site_of_pages.set_checked(site);
    site_folder_edit.set_text(r.site_folder.text());
    date_format_edit.set_text(r.date_format.text());
    utc_dates_check.set_checked(r.is_gmt_date.as_bool());
    // an order outside 0-5 checks none of the six
    forms::radio_button* orders[] = {&order_none, &order_name,  &order_extension,
                                     &order_size, &order_date, &order_natural};
    std::int64_t order = r.order_files.as_int();
    for (int k = 0; k < 6; ++k) orders[k]->set_checked(order == k);
    std::int64_t sort = r.sort_order.as_int();
    // A sort value other than 0 or 1 leaves both buttons as they were.
    if (sort == 0 || sort == 1) {
        ascending_button.set_down(sort == 0);
        descending_button.set_down(sort == 1);
    }
    show_summary_check.set_checked(r.show_summary.as_bool());
    show_folders_check.set_checked(r.show_folders.as_bool());
    show_readme_check.set_checked(r.show_readme.as_bool());
    image_folder_edit.set_text(r.image_dir.text());
    std::int64_t units = r.size_units.as_int();
    // A unit outside 0 to automatic_size_unit leaves the unit buttons as they were.
    if (units >= 0 && units <= automatic_size_unit) {
        size_unit_bytes.set_checked(units == 0);
        size_unit_kilobytes.set_checked(units == 1);
        size_unit_megabytes.set_checked(units == 2);
        size_unit_automatic.set_checked(units == automatic_size_unit);
    }
    // Cleared first so that a format missing from the styles, or an absent array, shows no
    // template; the loop stops at the shorter of array and combo and selects the first equal file
    // name.
    template_combo.set_item_index(-1);
    if (kkarr* files = formatter.styles.find_array(kkval("style_file"))) {
        for (int k = 0; k < files->count() && k < template_combo.item_count(); ++k) {
            if (files->at(k).compare(r.format) == 0) {
                template_combo.set_item_index(k);
                break;
            }
        }
    }
    bool html_links = r.url_html_escape.as_bool();
    link_html_escape.set_checked(html_links);
    // Exactly one of the two link buttons ends up checked: escaping when the flag is set, URL
    // encoding otherwise.
    link_url_encode.set_checked(!html_links);
    time_filter_check.set_checked(r.time_filter.as_bool());
    // Called with the box just set, so the pickers' state follows the record.
    EnableTimeFilterControls(time_filter_check.checked());
    // Each pair of pickers gets the same moment; the date picker shows its local date and the time
    // picker its local time of day, and picker_to_utc joins them back into that moment, within
    // years 1 to 9999, when the settings are read.
    time_start_date.set_value(r.time_start.as_int());
    time_start_time.set_value(r.time_start.as_int());
    time_end_date.set_value(r.time_end.as_int());
    time_end_time.set_value(r.time_end.as_int());
    size_filter_check.set_checked(r.size_filter.as_bool());
    EnableSizeFilterControls(size_filter_check.checked());
    // Shown in whole Kb, rounded down.
    size_start_edit.set_text(bytes_to_kilobytes(r.size_start));
    size_end_edit.set_text(bytes_to_kilobytes(r.size_end));
    hide_hidden_check.set_checked(r.hide_hidden.as_bool());
    hide_junk_check.set_checked(r.hide_junk.as_bool());
    use_gitignore_check.set_checked(r.use_gitignore.as_bool());
    exclude_from_edit.set_text(r.exclude_from.text());
    changes_from_edit.set_text(r.changes_from.text());
    // a kind this build does not know checks none of them
    for (const auto& c : checksum_buttons()) c.button->set_checked(r.checksum.compare(kkval(c.kind)) == 0);
    snapshot_file_edit.set_text(r.snapshot_file.text());
    rehash_check.set_checked(r.rehash.as_bool());
}

// One table pairing each checksum button with the kind string stored for it, none with the empty
// string; both directions read it, so a kind added here covers both.
std::vector<main_window::checksum_button> main_window::checksum_buttons() {
    return {{&checksum_none, ""}, {&checksum_sha256, "sha256"}, {&checksum_sha1, "sha1"}, {&checksum_md5, "md5"}};
}

}  // namespace brevano
