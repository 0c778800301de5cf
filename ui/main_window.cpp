/*
 * The main window fills its combos and dialogs from the data folder at start, then lets commands
 * move values between the controls and one listing_settings record, project, through
 * ControlsToSettings and SettingsToControls. A build runs as follows. on_make_listing copies the
 * controls into project and checks it with BuildCheckMessage. StartBuild then hands it to
 * build_job and starts a timer whose BuildTick repaints the progress strip. Once the job has a
 * result, FinishBuild stops the timer, waits for the job and reports. building() is true exactly
 * while build_timer_ is nonzero, so the timer handle is the busy state, and SetBusy shuts the
 * commands that touch project or the tables meanwhile.
 */
#include "ui/main_window.h"

#include "core/kkarr.h"
#include "core/product.h"
#include "files/file_tree.h"
#include "files/file_utils.h"
#include "listing/build_result.h"
#include "listing/data_folder.h"
#include "listing/read_remote.h"
#include "markup/regex_services.h"
#include "platform/text_encoding.h"
#include "ui/about_box.h"
#include "ui/maker.h"
#include "ui/description_window.h"

namespace brevano {

namespace {

// Milliseconds between BuildTick calls while a build runs. Each tick increments progress_ticks,
// which places the sweep, and polls the job, so a finished build is noticed at most this late.
constexpr int build_poll_ms = 100;

// The folder part of path: the text before its last separator, or all of it
// (keep_whole) or nothing when it has none.
kkval folder_part(const kkval& path, bool keep_whole) {
    std::string p = path.text();
    // Either separator counts, so "C:\\a/b.txt" is cut at the slash, giving "C:\\a".
    std::size_t cut = p.find_last_of("\\/");
    // Example: "list.txt" stays "list.txt" when keep_whole is true, and gives "" when it is false.
    if (cut == std::string::npos) return keep_whole ? path : kkval("");
    // The separator itself is dropped: "C:\\data\\x.tar" gives "C:\\data".
    return kkval(p.substr(0, cut).c_str());
}

// A path as this program writes paths, with "\\".
kkval system_form(const std::string& path) {
    kkval form(path.c_str());
    // Forward slashes become backslashes, the form that work_folder and data_folder are
    // concatenated in.
    form.replace("/", "\\");
    return form;
}

}  // namespace

// build_job_ is made here, so building(), the destructor and the build commands can call it
// without a null check; set_build only replaces it.
main_window::main_window(forms::application& app, shell_opener opener)
    : window_base(app, std::move(opener), main_window_name, {0, 0, 570, 560}),
      help_file(""),
      data_folder(""),
      work_folder(""),
      settings_file(""),
      file_dialog(app.toolkit()),
      folder_dialog(app.toolkit()),
      build_job_(new build_job) {
    // Controls must exist before handlers are attached to them, and before the lines below fill
    // template_combo and file_include_combo.
    CreateControls();
    ConnectHandlers();

    app.set_title(product_title);
    app.on_help([this](int command, int data, bool& call_help) { return ApplicationHelp(command, data, call_help); });
    app.on_hint([this] { ApplicationHint(); });
    CenterOnScreen(*this);

    // work_folder takes the process's current folder at this moment.
    current_directory(work_folder);
    // A trailing backslash lets names be appended directly. "C:\\work" becomes "C:\\work\\", and
    // an empty result becomes "\\".
    if (work_folder.length() == 0 || work_folder.text()[work_folder.length() - 1] != '\\') work_folder.concat("\\");
    // the same data folder as the command line's, wherever the window was started
    const std::string data = find_data_folder().path;
    data_folder = system_form(data);
    // The trailing separator lets on_edit_template append a bare template name.
    data_folder.concat("\\");
    help_file = system_form(shipped_path(data, "help.html"));
    const std::string images = shipped_path(data, "images");
    // the folder that holds the images, with its final separator
    icon_home_ = system_form(images.substr(0, images.size() - std::string("images").size()));
    const kkval masks = system_form(shipped_path(data, "filter.txt"));

    // The styles table's style_name, style_file and style_description arrays are read by position.
    // on_select_changes_from and on_template_description take combo index k as an index into them,
    // so the combo must be filled in style_name order.
    formatter.load_tables(data_folder);
    // With no style_name array the template combo stays empty.
    if (kkarr* names = formatter.styles.find_array(kkval("style_name"))) {
        for (int k = 0; k < names->count(); ++k) template_combo.add_item(names->at(k).text());
    }

    settings_file = "";
    // The window opens as the New Settings command leaves it: a reset project shown in the
    // controls, an untitled caption and View output disabled.
    on_new_settings();

    folder_dialog.owner = native();
    folder_dialog.title = product_title;
    file_dialog.owner = native();
    // One dialog serves every open and save command; each command sets its filters, and some set
    // default_ext or initial_dir, before showing it.
    file_dialog.SetOverwritePrompt();
    file_dialog.title = product_title;
    // Each filter pairs a caption with a semicolon-separated mask list.
    output_file_filters = {{"HTML Files (*.htm; *.html; *.shtml)", "*.htm;*.html;*.shtml"},
                           {"Text Files (*.txt)", "*.txt"},
                           {"All Files (*.*)", "*.*"}};
    archive_file_filters = {
        {"Archive files (*.tar; *.tgz; *.tar.gz; *.tar_gz; *.zip)", "*.tar;*.tgz;*.tar.gz;*.tar_gz;*.zip"}};
    settings_file_filters = {{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};
    snapshot_file_filters = {{"Snapshot Files (*.db)", "*.db"}, {"All Files (*.*)", "*.*"}};
    changes_file_filters = {{"Snapshot files (*.db; *.sqlite)", "*.db;*.sqlite"}, {"All Files (*.*)", "*.*"}};
    list_file_filters = {{"File lists (*.json; *.jsonl; *.ndjson; *.list; *.txt)", "*.json;*.jsonl;*.ndjson;*.list;*.txt"},
                         {"All Files (*.*)", "*.*"}};

    kkval filters("");
    // filter.txt is optional: when it is missing or unreadable, the include combo simply has no
    // items.
    if (masks.length() > 0 && read_file(masks, filters)) {
        // a file of earlier versions is in the system's legacy encoding
        filters = kkval(text_as_utf8(std::string(filters.text(), static_cast<std::size_t>(filters.length()))).c_str());
        kkarr lines;
        split_by_string(kkval("\r\n"), filters, lines, 0);
        // a text without any CR LF is one line
        if (lines.count() == 0) lines.push_back_copy(filters);
        // Empty pieces of the split, such as a blank line, are not added.
        for (int k = 0; k < lines.count(); ++k)
            if (lines.at(k).length() > 0) file_include_combo.add_item(lines.at(k).text());
    }
}

main_window::~main_window() {
    // The timer stops first, so no BuildTick runs while the window is being torn down.
    if (build_timer_) app_.stop_timer(build_timer_);
    // a build still running is stopped and waited for: it reads this window's tables
    build_job_.reset();
}

// Any index other than 1 to 3, including -1 when no tab is selected, shows the source page, so
// exactly one page is visible.
void main_window::ShowTabPage(int n) {
    filter_page.set_visible(n == 1);
    order_page.set_visible(n == 2);
    format_page.set_visible(n == 3);
    source_page.set_visible(n != 1 && n != 2 && n != 3);
}

// ShowTabPage is called here as well as from the tabs' change handler, so the page follows the
// selection whether or not setting the index raises that event.
void main_window::GoToTab(int n) {
    tabs.set_item_index(n);
    ShowTabPage(n);
}

// The time_filter_check box itself is not in the list, so it can turn the controls back on.
void main_window::EnableTimeFilterControls(bool on) {
    for (forms::control* c : std::initializer_list<forms::control*>{
             &time_start_label, &time_end_label, &time_start_date, &time_start_time, &time_end_date, &time_end_time})
        c->set_enabled(on);
}

void main_window::EnableSizeFilterControls(bool on) {
    for (forms::control* c : std::initializer_list<forms::control*>{
             &size_start_edit, &size_start_unit_label, &size_and_label, &size_end_edit, &size_end_unit_label})
        c->set_enabled(on);
}

// The three recursion forms and the site folder follow the check box. Their checked state is kept
// while they are disabled.
void main_window::on_recursive() {
    subfolders_in_one_file.set_enabled(recursive_check.checked());
    file_per_subfolder.set_enabled(recursive_check.checked());
    site_of_pages.set_enabled(recursive_check.checked());
    site_folder_edit.set_enabled(recursive_check.checked());
}

// The link, the menu item and the tool button go together. on_new_settings disables them, and
// FinishBuild enables them after any build that ends, a failed or cancelled one included.
void main_window::EnableViewOutput(bool on) {
    view_output_link.set_enabled(on);
    view_output_item.set_enabled(on);
    view_output_tool.set_enabled(on);
}

void main_window::UpdateCaptionFromFileName() {
    // A negative offset means the dialog has no name position, and the caption is left as it is.
    if (file_dialog.name_offset < 0) return;
    kkval caption(settings_file);
    // Relies on name_offset still describing settings_file, which holds only right after a dialog
    // has set it. Example: "C:\\p\\site.txt" with offset 5 gives "site.txt - " followed by the
    // title.
    caption.erase_prefix(file_dialog.name_offset);
    caption.concat(" - ");
    caption.concat(product_title);
    set_text(caption.text());
}

void main_window::on_new_settings() {
    settings_file = "";
    // The image folder set at 163 must come after reset, or reset would override it.
    project.reset();
    // no image folder: the bundled styles carry their icons in the page
    project.image_dir = "";
    SettingsToControls(project);
    set_text(std::string("New project - ") + product_title);
    EnableViewOutput(false);
}

void main_window::on_open_settings() {
    file_dialog.filters = settings_file_filters;
    if (!file_dialog.ShowOpen()) return;
    // settings_file is kept even when loading fails, so a later save writes back to the same file.
    settings_file = file_dialog.path;
    // an unreadable file leaves the defaults, without a word
    (void)project.load_file(settings_file);
    SettingsToControls(project);
    UpdateCaptionFromFileName();
}

void main_window::on_save_settings() {
    // A project never saved gets the Save As dialog.
    if (settings_file.length() == 0) {
        on_save_settings_as();
        return;
    }
    // The controls are copied first, so the file holds what the window shows.
    ControlsToSettings(project);
    (void)project.save_file(settings_file);
}

void main_window::on_save_settings_as() {
    ControlsToSettings(project);
    file_dialog.filters = settings_file_filters;
    file_dialog.default_ext = "txt";
    // folder_part with false gives "" for a name without a folder, leaving the dialog's own start
    // folder.
    if (settings_file.length() > 0) file_dialog.initial_dir = folder_part(settings_file, false);
    if (!file_dialog.ShowSave()) return;
    settings_file = file_dialog.path;
    (void)project.save_file(settings_file);
    UpdateCaptionFromFileName();
}

void main_window::on_exit() {
    // Close requests come here too, so closing during a build cancels it first.
    if (building()) {
        // the window closes once the build has stopped
        close_after_build_ = true;
        // FinishBuild sees close_after_build_ once the job reports, and closes the window then.
        build_job_->cancel();
        return;
    }
    close();
}

void main_window::on_select_source() {
    kkval source(source_path_edit.text().c_str());
    // Archive and list sources are files chosen with the open dialog; a folder source uses the
    // folder dialog.
    if (source_kind_archive.checked() || source_kind_list.checked()) {
        file_dialog.filters = source_kind_list.checked() ? list_file_filters : archive_file_filters;
        file_dialog.initial_dir = folder_part(source, true);
        if (file_dialog.ShowOpen()) source_path_edit.set_text(file_dialog.path.text());
        return;
    }
    // An empty edit leaves the folder dialog's previous start folder.
    if (source.length() > 0) folder_dialog.initial_dir = source;
    if (folder_dialog.Browse()) source_path_edit.set_text(folder_dialog.path.text());
}

// Adds a chosen folder as a line of more sources.
void main_window::on_add_source() {
    if (!folder_dialog.Browse()) return;
    std::string lines = more_sources_memo.text();
    // a memo may keep CR LF line ends
    if (!lines.empty() && lines.back() != '\n') lines += lines.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    more_sources_memo.set_text((lines + folder_dialog.path.text()).c_str());
}

void main_window::on_select_output_file() {
    kkval source(source_path_edit.text().c_str());
    file_dialog.filters = output_file_filters;
    file_dialog.default_ext = "html";
    // A folder source starts the dialog inside that folder, a file source inside the file's
    // folder.
    file_dialog.initial_dir = source_kind_folder.checked() ? source : folder_part(source, true);
    if (!file_dialog.ShowSave()) return;
    kkval chosen(file_dialog.path);
    // each folder gets its own file under the same bare name
    if (recursive_check.checked() && file_per_subfolder.checked()) chosen.erase_prefix(file_dialog.name_offset);
    output_file_edit.set_text(chosen.text());
}

void main_window::on_select_exclude_file() {
    file_dialog.filters = settings_file_filters;
    if (file_dialog.ShowOpen()) exclude_from_edit.set_text(file_dialog.path.text());
}

void main_window::on_select_snapshot_file() {
    file_dialog.filters = snapshot_file_filters;
    // a snapshot file may be new: it is made by the first run
    if (file_dialog.ShowSave()) snapshot_file_edit.set_text(file_dialog.path.text());
}

// The side to compare the source with; the comparison is shown through the
// changes style, which is chosen with it.
void main_window::on_select_changes_from() {
    file_dialog.filters = changes_file_filters;
    if (!file_dialog.ShowOpen()) return;
    changes_from_edit.set_text(file_dialog.path.text());
    // The loop is bounded by both counts. When several entries are "changes.txt" the last one is
    // selected, and when none is, the selection stays.
    if (kkarr* files = formatter.styles.find_array(kkval("style_file")))
        for (int k = 0; k < files->count() && k < template_combo.item_count(); ++k)
            if (files->at(k).compare(kkval("changes.txt")) == 0) template_combo.set_item_index(k);
}

void main_window::on_edit_template() {
    kkval name = SelectedTemplateFile();
    if (name.length() == 0) {
        ShowWarning(kkval("There is no template file selected."));
        return;
    }
    // data_folder ends in a backslash, so appending the bare name gives the full path.
    kkval path(data_folder);
    path.concat(name);
    if (!shell_open_(path)) ShowWarning(kkval("Can't open template file"));
}

void main_window::on_date_example() {
    kkval example("");
    format_time_in_zone(example, kkval(date_format_edit.text().c_str()), now(), true);
    date_example_label.set_text(example.text());
}

// The icons that ship with the program, as a local address.
void main_window::on_local_image_folder() {
    // icon_home_ is empty when the images folder was not found at start.
    if (icon_home_.length() == 0) {
        ShowWarning(kkval("The icon images are not installed."));
        return;
    }
    image_folder_edit.set_text(listing_settings::local_image_dir(icon_home_).text());
}

void main_window::on_view_output() {
    // Opens project.save, the path copied from the controls at the last build or save, which can
    // differ from what output_file_edit shows now.
    if (shell_open_(project.save)) return;
    kkval message("Can't open ");
    message.concat(project.save);
    ShowWarning(message);
}

void main_window::on_help_contents() {
    if (!shell_open_(help_file)) ShowWarning(kkval("Can't open help file"));
}

void main_window::on_web_site() { (void)shell_open_(kkval(maker::web_site)); }

void main_window::on_about() {
    // Does nothing until set_companions has supplied the box.
    if (about_box_) about_box_->show_modal();
}

void main_window::on_template_description() {
    kkval description("");
    int index = template_combo.item_index();
    kkarr* descriptions = formatter.styles.find_array(kkval("style_description"));
    // No selection (index -1) or an index past the array leaves the description empty, which gives
    // the warning.
    if (index >= 0 && descriptions && index < descriptions->count()) description = descriptions->at(index);
    if (description.length() == 0) {
        ShowWarning(kkval("There is no description for this template."));
        return;
    }
    // Without a description window nothing more happens.
    if (description_window_)
        description_window_->ShowDescription(kkval(template_combo.item(index).c_str()), description);
}

kkval main_window::BuildCheckMessage() {
    kkval message("");
    // A nonzero source kind means a file source; 2 is the file list, going by the messages below.
    bool archive = project.source.as_int() != 0;
    kkfile_node entry;
    if (is_remote_source(project.path)) {
        // an object store's prefix or an archive's address, typed as text:
        // whether it can be read shows when the build reads it
    } else if (stat(entry, project.path)) {
        if (archive && entry.is_folder)
            message = project.source.as_int() == 2 ? "Source must be a file list." : "Source must be an archive file.";
        if (!archive && !entry.is_folder) message = "Source must be a directory.";
    } else if (archive) {
        message = "Source file doesn't exist.";
    } else {
        // a bare drive is looked at as its root
        if (project.path.length() == 2 && project.path.text()[1] == ':') project.path.concat("\\");
        kkval free_space;
        // The free-space call serves only as an existence check; free_space is not used.
        if (!disk_free_space(project.path, free_space)) message = "Source directory doesn't exist.";
    }
    // Checked last, this message replaces any source message set above.
    if (project.save.length() == 0) message = "Output file must be specified";
    return message;
}

void main_window::on_make_listing() {
    // A second request during a build is ignored.
    if (building()) return;
    ControlsToSettings(project);
    kkval message = BuildCheckMessage();
    if (message.length() > 0) {
        ShowWarning(message);
        return;
    }
    StartBuild();
}

void main_window::StartBuild() {
    // On failure no timer starts, so building() stays false and the window stays usable.
    if (!build_job_->start(project, formatter, work_folder, data_folder)) {
        ShowWarning(kkval("Can't start the build."));
        return;
    }
    progress_ticks = 0;
    progress_track.set_visible(true);
    SetBusy(true);
    // A nonzero handle makes building() true and is what SetBusy's shut commands depend on.
    build_timer_ = app_.start_timer(build_poll_ms, [this] { BuildTick(); });
    // the first tick at once, so that a quick build ends without waiting
    BuildTick();
}

void main_window::BuildTick() {
    ++progress_ticks;
    ShowBuildProgress();
    // result() stays empty while the job runs.
    if (const std::optional<build_outcome> outcome = build_job_->result()) FinishBuild(*outcome);
}

void main_window::ShowBuildProgress() {
    // Only left and width are replaced, so the sweep keeps its top and height inside the track.
    sweep_extent bar = DrawProgressSweep(progress_ticks, progress_track.bounds().width);
    forms::bounds box = progress_sweep.bounds();
    box.left = bar.left;
    box.width = bar.width;
    progress_sweep.set_bounds(box);
    // what the build has done so far, written across the track
    const build_progress& done = build_job_->progress();
    std::string text = std::to_string(done.entries_read.load()) + " entries read, " +
                       std::to_string(done.folders_done.load()) + " folders done";
    // Zero bytes is left out. Otherwise whole Kb are shown, so 5000 bytes shows as "4 Kb".
    if (std::uint64_t written = done.bytes_written.load())
        text += ", " + std::to_string(written / 1024) + " Kb written";
    progress_track.set_text(text);
    repaint();
}

void main_window::FinishBuild(const build_outcome& outcome) {
    const build_result code = outcome.code;
    if (build_timer_) app_.stop_timer(build_timer_);
    // Clearing the handle makes building() false before the job is waited for.
    build_timer_ = 0;
    build_job_->wait();
    progress_track.set_visible(false);
    SetBusy(false);
    // When the user asked to exit, no result message is shown.
    if (close_after_build_) {
        close();
        return;
    }
    if (code == build_ok || code == build_cancelled) {
        // a stop the user asked for is no failure
        const std::string text =
            code == build_cancelled ? build_result_text(code, source_kind::folder) : "Build is complete";
        toolkit().message_box(native(), text, product_title, forms::box_icon::none, forms::box_buttons::ok);
    } else {
        std::string text = build_result_text(code, source_kind_of(project.source.as_int()));
        // the build has no text of its own for a template it cannot open
        if (code == build_template_missing) text = "Can't open template file";
        // Example: a text, then a newline, then "C:\\x.txt: access denied" when the job gave both
        // path and error.
        if (code == build_exclude_unreadable)
            text += "\n" + outcome.path + (outcome.system_error.empty() ? "" : ": " + outcome.system_error);
        // a remote source's failure has many causes: the build names its own
        if (code == build_remote_failed || code == build_http_library_missing) text += "\n" + outcome.system_error;
        // a side of a comparison: which one, and why
        if (code == build_changes_unreadable || code == build_changes_newer_snapshot || code == build_changes_incomplete)
            text += "\n" + outcome.path + (outcome.system_error.empty() ? "" : ": " + outcome.system_error);
        ShowWarning(kkval(text.c_str()));
    }
    EnableViewOutput(true);
}

void main_window::SetBusy(bool busy) {
    // Exit and Help are not in the list, so the user can still quit, which cancels the build.
    stop_build_tool.set_visible(busy);
    for (forms::control* c : std::initializer_list<forms::control*>{
             &make_listing_tool, &view_output_tool, &new_settings_tool, &open_settings_tool, &save_settings_tool, &tabs,
             &make_listing_item, &view_output_item, &new_settings_item, &open_settings_item, &save_settings_item,
             &save_settings_as_item, &go_source_tab_item, &go_filter_tab_item, &go_order_tab_item, &go_format_tab_item})
        c->set_enabled(!busy);
}

void main_window::on_stop_build() {
    if (building()) build_job_->cancel();
}

}  // namespace brevano
