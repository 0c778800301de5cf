// The controls of the main window: where each sits, its caption and look.

#include "ui/main_window.h"
#include "ui/maker.h"

namespace brevano {

namespace {
namespace style = forms::style;

// Width of each page and of every group box on it. The pages sit at left 4 inside the 562-wide
// tabs, so 4 + 554 + 4 fills the control.
constexpr int group_width = 554;
}  // namespace

// Each create takes its parent, so a parent is always made before its children. The constructor
// runs this once, before ConnectHandlers attaches handlers to these controls.
void main_window::CreateControls() {
    // tool bar with the progress strip
    tool_bar.create(*this, "tool_bar", "", {0, 0, 562, 40}, style::raised_inner | style::lowered_outer);
    // The 25-wide buttons abut at 4 and 29. A gap from 54 to 60 separates the two build buttons
    // from the three settings buttons at 60, 85 and 110.
    make_listing_tool.create(tool_bar, "make_listing_tool", "", {4, 7, 25, 25});
    view_output_tool.create(tool_bar, "view_output_tool", "", {29, 7, 25, 25});
    new_settings_tool.create(tool_bar, "new_settings_tool", "", {60, 7, 25, 25});
    open_settings_tool.create(tool_bar, "open_settings_tool", "", {85, 7, 25, 25});
    save_settings_tool.create(tool_bar, "save_settings_tool", "", {110, 7, 25, 25});
    // Holding a reference, the loop sets hint and glyph on the member buttons themselves rather
    // than on copies.
    struct tool {
        forms::speed_button& button;
        const char* hint;
        const char* glyph;
    };
    for (const tool& t : {tool{make_listing_tool, "Make Listing!", "make_listing"},
                          tool{view_output_tool, "View result", "view_result"},
                          tool{new_settings_tool, "New Settings", "new_settings"},
                          tool{open_settings_tool, "Open Settings", "open_settings"},
                          tool{save_settings_tool, "Save settings", "save_settings"}}) {
        t.button.set_hint(t.hint);
        t.button.set_glyph(t.glyph);
    }
    // The track spans x 142 to 527 and the stop button 531 to 556 of the 562-wide bar. Both are
    // hidden until StartBuild and SetBusy show them.
    progress_track.create(tool_bar, "progress_track", "", {142, 7, 385, 25}, style::lowered);
    // A child of the track, 23 high at top 1, so it fits inside the track's 25. ShowBuildProgress
    // moves only its left and width.
    progress_sweep.create(progress_track, "progress_sweep", "", {0, 1, 10, 23}, style::no_border | style::highlight);
    progress_track.set_visible(false);
    stop_build_tool.create(tool_bar, "stop_build_tool", "", {531, 7, 25, 25});
    stop_build_tool.set_hint("Stop the build");
    stop_build_tool.set_glyph("stop_build");
    stop_build_tool.set_visible(false);

    // The tabs run from y 40 down to 504.
    tabs.create(*this, "tabs", {0, 40, 562, 464});
    // The caption order fixes the indices 0 to 3 that ShowTabPage, GoToTab and the Go menu use.
    for (const char* tab : {"Source and Output", "File Filter", "File Order and Recursion", "Output Format Options"})
        tabs.add_item(tab);
    tabs.set_item_index(0);
    // All four pages share these bounds below the tab strip and overlap; ShowTabPage leaves one
    // visible.
    const forms::bounds page{4, 26, group_width, 434};
    source_page.create(tabs, "source_page", "", page, style::no_border);
    filter_page.create(tabs, "filter_page", "", page, style::no_border);
    order_page.create(tabs, "order_page", "", page, style::no_border);
    format_page.create(tabs, "format_page", "", page, style::no_border);

    // "Source and Output"
    source_group.create(source_page, "source_group", "Source.  Select directory or archive file to make listing from.",
                        {0, 0, group_width, 84});
    source_kind_folder.create(source_group, "source_kind_folder", "Directory listing", {12, 22, 124, 17});
    source_kind_archive.create(source_group, "source_kind_archive",
                               "Archive file listing (tar, tar.gz, bz2, xz, zst, zip)", {140, 22, 318, 17});
    source_kind_list.create(source_group, "source_kind_list", "File list", {462, 22, 86, 17});
    // Folder is the starting source kind.
    source_kind_folder.set_checked(true);
    // Edits end at 432 and buttons span 440 to 540 in every group, leaving 14 of the 554.
    source_path_edit.create(source_group, "source_path_edit", "", {12, 48, 420, 21});
    select_source_button.create(source_group, "select_source_button", "Path select...", {440, 46, 100, 25});
    template_group.create(source_page, "template_group", "Output template.  Make output file using selected template.",
                          {0, 88, group_width, 80});
    // The drop-down list takes only its own items, the style names the constructor reads from the
    // tables.
    template_combo.create(template_group, "template_combo", {12, 22, 420, 21}, style::drop_down_list);
    edit_template_button.create(template_group, "edit_template_button", "Edit template", {440, 20, 100, 25});
    // The link opens the selected template's description through on_template_description.
    template_description_link.create(template_group, "template_description_link", "Template description",
                                     {12, 52, 200, 17}, style::link);
    output_file_group.create(source_page, "output_file_group", "Output file.  Save generated output file as...",
                             {0, 172, group_width, 80});
    output_file_edit.create(output_file_group, "output_file_edit", "", {12, 22, 420, 21});
    save_as_button.create(output_file_group, "save_as_button", "Save As...", {440, 20, 100, 25});
    view_output_link.create(output_file_group, "view_output_link", "View generated output file", {12, 52, 200, 17},
                            style::link);
    // Stays disabled until a build finishes or is cancelled.
    view_output_link.set_enabled(false);
    more_sources_group.create(source_page, "more_sources_group",
                              "More sources.  One listing of them all, each a top-level folder.", {0, 256, group_width, 92});
    // Sixty pixels high, so several source lines show at once; on_add_source appends to it.
    more_sources_memo.create(more_sources_group, "more_sources_memo", "", {12, 22, 420, 60});
    add_source_button.create(more_sources_group, "add_source_button", "Add folder...", {440, 20, 100, 25});
    changes_group.create(source_page, "changes_group",
                         "Changes.  List what changed since a snapshot file or another source.",
                         {0, 352, group_width, 80});
    changes_from_edit.create(changes_group, "changes_from_edit", "", {12, 22, 420, 21});
    select_changes_button.create(changes_group, "select_changes_button", "Compare with...", {440, 20, 100, 25});
    // Spans 12 to 540, the full inner width of the group.
    changes_note_label.create(changes_group, "changes_note_label",
                              "Empty: a listing of the source. Otherwise the source is compared with this.",
                              {12, 52, 528, 17});

    // "File Filter"
    file_filter_group.create(filter_page, "file_filter_group",
                             "Files filter.  Use wildcards.  Use semicolon to separate entries.",
                             {0, 0, group_width, 74});
    file_include_label.create(file_filter_group, "file_include_label", "Include:", {12, 22, 60, 17});
    // The include filter is a combo, so masks can be typed or picked from the items the
    // constructor reads from filter.txt.
    file_include_combo.create(file_filter_group, "file_include_combo", {80, 18, 460, 21});
    file_skip_label.create(file_filter_group, "file_skip_label", "Skip:", {12, 48, 60, 17});
    file_skip_edit.create(file_filter_group, "file_skip_edit", "", {80, 45, 460, 21});
    folder_filter_group.create(filter_page, "folder_filter_group",
                               "Directories filter.  Use wildcards.  Use semicolon to separate entries.",
                               {0, 78, group_width, 74});
    folder_include_label.create(folder_filter_group, "folder_include_label", "Include:", {12, 22, 60, 17});
    folder_include_edit.create(folder_filter_group, "folder_include_edit", "", {80, 18, 460, 21});
    folder_skip_label.create(folder_filter_group, "folder_skip_label", "Skip:", {12, 48, 60, 17});
    folder_skip_edit.create(folder_filter_group, "folder_skip_edit", "", {80, 45, 460, 21});
    time_filter_group.create(filter_page, "time_filter_group", "File time filter.", {0, 156, group_width, 74});
    time_filter_check.create(time_filter_group, "time_filter_check", "Process only files modified between",
                             {12, 20, 300, 17});
    // Each bound is a date picker and a time picker side by side: start at 48 and 164, end at 316
    // and 432.
    time_start_label.create(time_filter_group, "time_start_label", "Start", {12, 47, 34, 17});
    // a time picker shows "12:59:59 PM" and its spin buttons
    time_start_date.create(time_filter_group, "time_start_date", {48, 43, 112, 21}, false);
    // The last argument is false for the date pickers and true for the time pickers.
    time_start_time.create(time_filter_group, "time_start_time", {164, 43, 112, 21}, true);
    time_end_label.create(time_filter_group, "time_end_label", "End", {284, 47, 30, 17});
    time_end_date.create(time_filter_group, "time_end_date", {316, 43, 112, 21}, false);
    time_end_time.create(time_filter_group, "time_end_time", {432, 43, 112, 21}, true);
    size_filter_group.create(filter_page, "size_filter_group", "File size filter. ", {0, 234, group_width, 74});
    size_filter_check.create(size_filter_group, "size_filter_check",
                             "Process only files with size between:", {12, 20, 300, 17});
    // Both sizes start at "0", in Kb as the labels show.
    size_start_edit.create(size_filter_group, "size_start_edit", "0", {12, 44, 80, 21});
    size_start_unit_label.create(size_filter_group, "size_start_unit_label", "Kb", {96, 47, 20, 17});
    size_and_label.create(size_filter_group, "size_and_label", "and", {124, 47, 26, 17});
    size_end_edit.create(size_filter_group, "size_end_edit", "0", {154, 44, 80, 21});
    size_end_unit_label.create(size_filter_group, "size_end_unit_label", "Kb", {238, 47, 20, 17});
    // 98 high, so three rows fit, ending at 410 within the page.
    ignore_group.create(filter_page, "ignore_group", "Leave out.  Entries nobody wants listed, and ignore rules. ",
                        {0, 312, group_width, 98});
    hide_hidden_check.create(ignore_group, "hide_hidden_check", "Hidden files and folders", {12, 22, 260, 17});
    hide_junk_check.create(ignore_group, "hide_junk_check", "System junk (Thumbs.db, .DS_Store, @eaDir...)",
                           {280, 22, 264, 17});
    use_gitignore_check.create(ignore_group, "use_gitignore_check",
                               "What .gitignore files ignore (and .git/info/exclude), as git does",
                               {12, 44, 520, 17});
    exclude_from_label.create(ignore_group, "exclude_from_label", "Patterns from:", {12, 71, 90, 17});
    exclude_from_edit.create(ignore_group, "exclude_from_edit", "", {104, 67, 328, 21});
    select_exclude_button.create(ignore_group, "select_exclude_button", "Browse...", {440, 65, 100, 25});

    // "File Order and Recursion"
    order_group.create(order_page, "order_group", "File order options. Specify the order of links in the output file. ",
                       {0, 0, group_width, 76});
    // The first five orders sit in one row; natural order gets a second row at y 48.
    order_none.create(order_group, "order_none", "No order", {12, 24, 90, 17});
    order_name.create(order_group, "order_name", "Name", {110, 24, 70, 17});
    order_extension.create(order_group, "order_extension", "Extension", {190, 24, 90, 17});
    order_size.create(order_group, "order_size", "Size", {290, 24, 60, 17});
    order_date.create(order_group, "order_date", "Modification date", {360, 24, 150, 17});
    order_natural.create(order_group, "order_natural", "Natural name (file2 before file10)", {12, 48, 300, 17});
    direction_group.create(order_page, "direction_group", "Sort Order", {0, 80, group_width, 58});
    ascending_button.create(direction_group, "ascending_button", "Ascending", {12, 22, 100, 25}, 1);
    descending_button.create(direction_group, "descending_button", "Descending", {116, 22, 100, 25}, 1);
    ascending_button.set_glyph("ascending");
    descending_button.set_glyph("descending");
    // Ascending starts pressed as the default direction.
    ascending_button.set_down(true);
    recursion_group.create(order_page, "recursion_group",
                           "Recursive options. This is useful to build tree like listings or to process all inner "
                           "folders. ",
                           {0, 142, group_width, 120});
    recursive_check.create(recursion_group, "recursive_check", "Recursive directory processing", {12, 22, 300, 17});
    subfolders_in_one_file.create(recursion_group, "subfolders_in_one_file", "All output go to a single file",
                                  {30, 46, 300, 17});
    file_per_subfolder.create(recursion_group, "file_per_subfolder", "Each subfolder generates its own file",
                              {30, 68, 300, 17});
    site_of_pages.create(recursion_group, "site_of_pages", "A site of pages in its own folder:", {30, 90, 230, 17});
    site_folder_edit.create(recursion_group, "site_folder_edit", "", {262, 88, 282, 21});
    // One file per subfolder is the starting form, chosen before recursion is even on.
    file_per_subfolder.set_checked(true);
    // The recursion forms start disabled, as on_recursive leaves them with recursive_check clear.
    subfolders_in_one_file.set_enabled(false);
    file_per_subfolder.set_enabled(false);
    site_of_pages.set_enabled(false);
    site_folder_edit.set_enabled(false);

    // "Output Format Options"
    output_options_group.create(format_page, "output_options_group",
                                "Output Options.  Specify what things to include or to exclude from output.",
                                {0, 0, group_width, 48});
    show_folders_check.create(output_options_group, "show_folders_check", "Use folders [name or links] in the output",
                              {12, 22, 300, 17});
    show_summary_check.create(output_options_group, "show_summary_check", "Show summary ", {320, 22, 200, 17});
    date_format_group.create(format_page, "date_format_group", "Date Format.  Use \"strftime\" function format. ",
                             {0, 52, group_width, 72});
    // Starts empty; date_example_button shows the current time in whatever format is typed here.
    date_format_edit.create(date_format_group, "date_format_edit", "", {12, 20, 200, 21});
    date_example_button.create(date_format_group, "date_example_button", "See example:", {220, 18, 90, 25});
    date_example_label.create(date_format_group, "date_example_label", "", {318, 22, 226, 17});
    utc_dates_check.create(date_format_group, "utc_dates_check", "Convert dates to GMT ", {12, 48, 200, 17});
    image_folder_group.create(format_page, "image_folder_group",
                              "Images directory. This is needed to build a path to icon images. ",
                              {0, 128, group_width, 52});
    image_folder_edit.create(image_folder_group, "image_folder_edit", "", {12, 22, 420, 21});
    // The button fills the edit from icon_home_ through on_local_image_folder.
    local_image_folder_button.create(image_folder_group, "local_image_folder_button", "Put local path",
                                     {440, 20, 100, 25});
    link_encoding_group.create(format_page, "link_encoding_group",
                               "Encode link URLs with: ", {0, 184, group_width, 46});
    link_url_encode.create(link_encoding_group, "link_url_encode", "URL Encode", {12, 22, 150, 17});
    link_html_escape.create(link_encoding_group, "link_html_escape", "HTML Escape", {170, 22, 150, 17});
    // URL encoding is the starting link form.
    link_url_encode.set_checked(true);
    size_unit_group.create(format_page, "size_unit_group", "Show file size in: ", {0, 234, group_width, 46});
    size_unit_bytes.create(size_unit_group, "size_unit_bytes", "Bytes", {12, 22, 80, 17});
    size_unit_kilobytes.create(size_unit_group, "size_unit_kilobytes", "Kb", {100, 22, 80, 17});
    size_unit_megabytes.create(size_unit_group, "size_unit_megabytes", "Mb", {190, 22, 80, 17});
    size_unit_automatic.create(size_unit_group, "size_unit_automatic", "Automatic (B, K, M, G)", {280, 22, 200, 17});
    // Bytes is the starting size unit.
    size_unit_bytes.set_checked(true);
    readme_group.create(format_page, "readme_group", "Folder README. ", {0, 284, group_width, 46});
    show_readme_check.create(readme_group, "show_readme_check", "Show each folder's README above its rows",
                             {12, 22, 400, 17});
    checksum_group.create(format_page, "checksum_group", "File checksums.  A digest per file, and a sums file beside. ",
                          {0, 334, group_width, 76});
    checksum_none.create(checksum_group, "checksum_none", "None", {12, 22, 80, 17});
    checksum_sha256.create(checksum_group, "checksum_sha256", "SHA-256", {100, 22, 90, 17});
    checksum_sha1.create(checksum_group, "checksum_sha1", "SHA-1", {200, 22, 80, 17});
    checksum_md5.create(checksum_group, "checksum_md5", "MD5", {290, 22, 80, 17});
    // No checksum is the starting choice.
    checksum_none.set_checked(true);
    // the snapshot keeps what a run listed, and gives unchanged files their digests
    snapshot_file_label.create(checksum_group, "snapshot_file_label", "Snapshot file:", {12, 51, 90, 17});
    // A narrower edit, 224 wide, leaves room for the button and the rehash check on the same row.
    snapshot_file_edit.create(checksum_group, "snapshot_file_edit", "", {104, 47, 224, 21});
    select_snapshot_button.create(checksum_group, "select_snapshot_button", "Browse...", {334, 45, 90, 25});
    rehash_check.create(checksum_group, "rehash_check", "Read all again", {432, 49, 116, 17});

    // Called only after all four pages exist, so the window opens with just the source page
    // visible.
    ShowTabPage(0);

    menu.create(*this, "menu");
    file_menu.create(menu, "file_menu", "&File");
    // The third argument is the shortcut shown with the item.
    make_listing_item.create(file_menu, "make_listing_item", "&Make Listing !", "Ctrl+M");
    view_output_item.create(file_menu, "view_output_item", "&View generated output file");
    // Disabled like the tool button and link until a build has finished.
    view_output_item.set_enabled(false);
    file_separator_1.create_separator(file_menu, "file_separator_1");
    new_settings_item.create(file_menu, "new_settings_item", "&New Settings", "Ctrl+N");
    open_settings_item.create(file_menu, "open_settings_item", "&Open Settings", "Ctrl+O");
    save_settings_item.create(file_menu, "save_settings_item", "&Save Settings", "Ctrl+S");
    save_settings_as_item.create(file_menu, "save_settings_as_item", "Save Settings &As...");
    file_separator_2.create_separator(file_menu, "file_separator_2");
    exit_item.create(file_menu, "exit_item", "E&xit");
    go_menu.create(menu, "go_menu", "&Go");
    go_source_tab_item.create(go_menu, "go_source_tab_item", "&Source and Output Tab");
    go_filter_tab_item.create(go_menu, "go_filter_tab_item", "File &Filter Tab");
    go_order_tab_item.create(go_menu, "go_order_tab_item", "File Order and &Recursion Tab");
    go_format_tab_item.create(go_menu, "go_format_tab_item", "Output Format &Options Tab");
    help_menu.create(menu, "help_menu", "&Help");
    help_contents_item.create(help_menu, "help_contents_item", "&Contents", "F1");
    help_separator.create_separator(help_menu, "help_separator");
    about_item.create(help_menu, "about_item", "&About");
    // Created with the menu as its parent, so it appears on the menu bar itself.
    web_site_item.create(menu, "web_site_item", maker::web_site_caption);
}

// Each handler captures this and calls one member, and tool buttons, links and menu items for the
// same command reach the same method.
void main_window::ConnectHandlers() {
    // Closing goes through on_exit, so a running build is cancelled and waited for before the
    // window closes.
    on_close_request([this] { on_exit(); });
    make_listing_tool.on_click([this] { on_make_listing(); });
    view_output_tool.on_click([this] { on_view_output(); });
    new_settings_tool.on_click([this] { on_new_settings(); });
    open_settings_tool.on_click([this] { on_open_settings(); });
    save_settings_tool.on_click([this] { on_save_settings(); });
    stop_build_tool.on_click([this] { on_stop_build(); });
    // The page follows the tab the user picks, whatever index the control reports.
    tabs.on_change([this] { ShowTabPage(tabs.item_index()); });
    recursive_check.on_click([this] { on_recursive(); });
    // Each filter check passes its new checked state, so its controls follow it.
    time_filter_check.on_click([this] { EnableTimeFilterControls(time_filter_check.checked()); });
    size_filter_check.on_click([this] { EnableSizeFilterControls(size_filter_check.checked()); });
    select_source_button.on_click([this] { on_select_source(); });
    save_as_button.on_click([this] { on_select_output_file(); });
    select_exclude_button.on_click([this] { on_select_exclude_file(); });
    add_source_button.on_click([this] { on_add_source(); });
    select_snapshot_button.on_click([this] { on_select_snapshot_file(); });
    select_changes_button.on_click([this] { on_select_changes_from(); });
    edit_template_button.on_click([this] { on_edit_template(); });
    date_example_button.on_click([this] { on_date_example(); });
    local_image_folder_button.on_click([this] { on_local_image_folder(); });
    template_description_link.on_click([this] { on_template_description(); });
    // The link, the tool button and the menu item all call on_view_output.
    view_output_link.on_click([this] { on_view_output(); });

    make_listing_item.on_click([this] { on_make_listing(); });
    view_output_item.on_click([this] { on_view_output(); });
    new_settings_item.on_click([this] { on_new_settings(); });
    open_settings_item.on_click([this] { on_open_settings(); });
    save_settings_item.on_click([this] { on_save_settings(); });
    save_settings_as_item.on_click([this] { on_save_settings_as(); });
    exit_item.on_click([this] { on_exit(); });
    // The indices match the tab caption order set in CreateControls.
    go_source_tab_item.on_click([this] { GoToTab(0); });
    go_filter_tab_item.on_click([this] { GoToTab(1); });
    go_order_tab_item.on_click([this] { GoToTab(2); });
    go_format_tab_item.on_click([this] { GoToTab(3); });
    help_contents_item.on_click([this] { on_help_contents(); });
    about_item.on_click([this] { on_about(); });
    web_site_item.on_click([this] { on_web_site(); });
}

}  // namespace brevano
