#pragma once

#include <memory>
#include <vector>

#include "core/kkval.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "ui/window_base.h"
#include "ui/build_thread.h"
#include "ui/file_dialogs.h"
#include "ui/main_window_name.h"

namespace brevano {

class description_window;
class about_box;

// The main window: four tabs that edit one settings record, a tool bar and a
// menu, the build on a second thread with a progress strip, and the commands
// that open the template, its description and the listing made.
class main_window : public window_base {
public:
    // The window's folder is the process's current folder at this moment.
    main_window(forms::application& app, shell_opener opener);
    ~main_window();

    // The windows that the description and About commands show.
    void set_companions(description_window* description, about_box* about) {
        description_window_ = description;
        about_box_ = about;
    }
    // Replaces the build, for tests.
    void set_build(build_job::build_function build) { build_job_.reset(new build_job(std::move(build))); }
    bool building() const { return build_timer_ != 0; }

    // Window operations.
    void ShowTabPage(int n);
    // The Go menu: selects tab n and shows its page.
    void GoToTab(int n);
    void EnableTimeFilterControls(bool on);
    void EnableSizeFilterControls(bool on);
    void ControlsToSettings(listing_settings& record);
    void SettingsToControls(const listing_settings& record);
    kkval SelectedTemplateFile();
    void UpdateCaptionFromFileName();

    // Commands.
    void on_new_settings();
    void on_open_settings();
    void on_save_settings();
    void on_save_settings_as();
    void on_exit();
    void on_make_listing();
    void on_view_output();
    void on_help_contents();
    void on_web_site();
    void on_about();
    void on_recursive();
    void on_select_source();
    void on_select_output_file();
    void on_select_exclude_file();
    void on_add_source();
    void on_select_snapshot_file();
    void on_select_changes_from();
    void on_edit_template();
    void on_date_example();
    void on_local_image_folder();
    void on_template_description();
    // Asks a running build to stop.
    void on_stop_build();

    reference_tables formatter;
    listing_settings project;
    kkval help_file;
    kkval data_folder;
    kkval work_folder;
    kkval settings_file;
    win_open_save_dialog file_dialog;
    win_dir_open_dialog folder_dialog;
    std::vector<forms::file_filter> output_file_filters;
    std::vector<forms::file_filter> archive_file_filters;
    std::vector<forms::file_filter> list_file_filters;
    std::vector<forms::file_filter> settings_file_filters;
    std::vector<forms::file_filter> snapshot_file_filters;
    int progress_ticks = 0;

    // Tool bar and progress strip.
    forms::panel tool_bar;
    forms::speed_button make_listing_tool, view_output_tool, new_settings_tool, open_settings_tool, save_settings_tool;
    forms::panel progress_track, progress_sweep;
    forms::speed_button stop_build_tool;  // stops a running build

    forms::tab_control tabs;
    forms::panel source_page, filter_page, order_page, format_page;

    // "Source and Output"
    forms::group_box source_group;
    forms::radio_button source_kind_folder, source_kind_archive;
    forms::radio_button source_kind_list;  // a file list: rclone's JSON, find's records, an S3 Inventory
    forms::edit source_path_edit;
    forms::push_button select_source_button;
    forms::group_box template_group;
    forms::combo_box template_combo;
    forms::push_button edit_template_button;
    forms::label template_description_link;
    forms::group_box output_file_group;
    forms::edit output_file_edit;
    forms::push_button save_as_button;
    forms::label view_output_link;
    // Sources listed with the one above in one listing, one a line
    // (SOURCE or LABEL=SOURCE); the first source's label, which the window
    // does not show, is kept as read.
    forms::group_box more_sources_group;
    forms::memo more_sources_memo;
    forms::push_button add_source_button;
    std::string first_source_label;

    // "File Filter"
    // "Source and Output": a listing of what changed since a snapshot file or
    // another source (empty: a listing of the source)
    forms::group_box changes_group;
    forms::edit changes_from_edit;
    forms::push_button select_changes_button;
    forms::label changes_note_label;
    std::vector<forms::file_filter> changes_file_filters;
    forms::group_box file_filter_group;
    forms::label file_include_label;
    forms::combo_box file_include_combo;
    forms::label file_skip_label;
    forms::edit file_skip_edit;
    forms::group_box folder_filter_group;
    forms::label folder_include_label;
    forms::edit folder_include_edit;
    forms::label folder_skip_label;
    forms::edit folder_skip_edit;
    forms::group_box time_filter_group;
    forms::check_box time_filter_check;
    forms::label time_start_label;
    forms::date_time_picker time_start_date, time_start_time;
    forms::label time_end_label;
    forms::date_time_picker time_end_date, time_end_time;
    forms::group_box size_filter_group;
    forms::check_box size_filter_check;
    forms::edit size_start_edit;
    forms::label size_start_unit_label, size_and_label;
    forms::edit size_end_edit;
    forms::label size_end_unit_label;
    forms::group_box ignore_group;
    forms::check_box hide_hidden_check, hide_junk_check, use_gitignore_check;
    forms::label exclude_from_label;
    forms::edit exclude_from_edit;
    forms::push_button select_exclude_button;

    // "File Order and Recursion"
    forms::group_box order_group;
    forms::radio_button order_none, order_name, order_extension, order_size, order_date;
    forms::radio_button order_natural;
    forms::group_box direction_group;
    forms::speed_button ascending_button, descending_button;
    forms::group_box recursion_group;
    forms::check_box recursive_check;
    forms::radio_button subfolders_in_one_file, file_per_subfolder;
    // the third form: a site of pages in a folder of its own
    forms::radio_button site_of_pages;
    forms::edit site_folder_edit;

    // "Output Format Options"
    forms::group_box output_options_group;
    forms::check_box show_folders_check, show_summary_check;
    forms::group_box date_format_group;
    forms::edit date_format_edit;
    forms::push_button date_example_button;
    forms::label date_example_label;
    forms::check_box utc_dates_check;
    forms::group_box image_folder_group;
    forms::edit image_folder_edit;
    forms::push_button local_image_folder_button;
    forms::group_box link_encoding_group;
    forms::radio_button link_url_encode, link_html_escape;
    forms::group_box size_unit_group;
    forms::radio_button size_unit_bytes, size_unit_kilobytes, size_unit_megabytes, size_unit_automatic;
    forms::group_box readme_group;
    forms::check_box show_readme_check;
    forms::group_box checksum_group;
    forms::radio_button checksum_none, checksum_sha256, checksum_sha1, checksum_md5;
    forms::label snapshot_file_label;
    forms::edit snapshot_file_edit;
    forms::push_button select_snapshot_button;
    forms::check_box rehash_check;

    // Menu.
    forms::menu_bar menu;
    forms::menu_item file_menu, make_listing_item, view_output_item, file_separator_1, new_settings_item,
        open_settings_item, save_settings_item, save_settings_as_item, file_separator_2, exit_item;
    forms::menu_item go_menu, go_source_tab_item, go_filter_tab_item, go_order_tab_item, go_format_tab_item;
    forms::menu_item help_menu, help_contents_item, help_separator, about_item;
    forms::menu_item web_site_item;

private:
    // The checksum buttons with the settings value of each.
    struct checksum_button {
        forms::radio_button* button;
        const char* kind;
    };
    std::vector<checksum_button> checksum_buttons();
    // The folder that holds the icon images shipped with the data folder,
    // ending in a separator; empty when they are not there.
    kkval icon_home_{""};
    void CreateControls();
    void ConnectHandlers();
    void EnableViewOutput(bool on);
    // The checks before a build; the first message that applies, or empty.
    kkval BuildCheckMessage();
    void StartBuild();
    void BuildTick();
    void FinishBuild(const build_outcome& outcome);
    void ShowBuildProgress();
    // While a build runs, the commands that read the settings or the tables
    // are shut.
    void SetBusy(bool busy);

    description_window* description_window_ = nullptr;
    about_box* about_box_ = nullptr;
    std::unique_ptr<build_job> build_job_;
    int build_timer_ = 0;
    bool close_after_build_ = false;
};

}  // namespace brevano
