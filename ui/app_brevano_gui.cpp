/*
 * Runs the main window. The window moves one listing_settings record, project, between the tab
 * controls and settings files, and starts the build from it. The constructor finds the shared data
 * folder, loads the style tables into ComboBox1 and the file masks from filter.txt into ComboBox2,
 * then opens on a new record. A build goes through build_job. A 100 ms timer calls BuildTick,
 * which redraws the progress strip until result() turns non-negative; FinishBuild then stops the
 * timer, waits for the job and reports. building() is true exactly while build_timer_ is non-zero.
 * Exit during a build only cancels it, and the window closes in FinishBuild.
 */
#include "ui/app_brevano_gui.h"

#include "core/kkarr.h"
#include "core/product.h"
#include "files/file_tree.h"
#include "files/file_utils.h"
#include "listing/build_result.h"
#include "listing/data_folder.h"
#include "markup/regex_services.h"
#include "platform/text_encoding.h"
#include "ui/about.h"
#include "ui/maker.h"
#include "ui/pop_up_description.h"

namespace brevano {

namespace {

// Milliseconds between polls of the build; each poll also moves the progress sweep one step.
constexpr int build_poll_ms = 100;

// The folder part of path: the text before its last separator, or all of it
// (keep_whole) or nothing when it has none.
kkval folder_part(const kkval& path, bool keep_whole) {
    std::string p = path.text();
    // Either slash counts as a separator: for "C:\\a\\b.txt" cut is 4 and the result is "C:\\a".
    // For a bare "b.txt" the result is "b.txt" when keep_whole is set, else "".
    std::size_t cut = p.find_last_of("\\/");
    if (cut == std::string::npos) return keep_whole ? path : kkval("");
    return kkval(p.substr(0, cut).c_str());
}

// A path as this program writes paths, with "\\".
kkval system_form(const std::string& path) {
    kkval form(path.c_str());
    form.replace("/", "\\");
    return form;
}

}  // namespace

// build_job_ is made here, so the build code calls through it without a null check; set_build may
// swap it later.
TkovaBRV::TkovaBRV(forms::application& app, shell_opener opener)
    : kova_generic_ui_class(app, std::move(opener), "kovaBRV", {0, 0, 570, 440}),
      help_file(""),
      data_folder(""),
      work_folder(""),
      settings_file(""),
      file_dialog(app.toolkit()),
      folder_dialog(app.toolkit()),
      build_job_(new build_job) {
    // ConnectHandlers attaches to the controls CreateControls made, so these two run in this
    // order.
    CreateControls();
    ConnectHandlers();

    app.set_title(product_title);
    app.on_help([this](int command, int data, bool& call_help) { return ApplicationHelp(command, data, call_help); });
    app.on_hint([this] { ApplicationHint(); });
    CenterOnScreen(*this);

    current_directory(work_folder);
    // Gives work_folder a trailing backslash: "C:\\work" becomes "C:\\work\\", "C:\\" stays as it
    // is, and an empty value becomes "\\".
    if (work_folder.length() == 0 || work_folder.text()[work_folder.length() - 1] != '\\') work_folder.concat("\\");
    // the same data folder as the command line's, wherever the window was started
    const std::string data = find_data_folder().path;
    data_folder = system_form(data);
    // The trailing backslash lets a template name be appended directly to data_folder, as
    // Button4Click does.
    data_folder.concat("\\");
    help_file = system_form(shipped_path(data, "help.html"));
    const std::string images = shipped_path(data, "images");
    // the folder that holds the images, with its final separator
    icon_home_ = system_form(images.substr(0, images.size() - std::string("images").size()));
    const kkval masks = system_form(shipped_path(data, "filter.txt"));

    formatter.load_tables(data_folder);
    // Items are added in table order, so a ComboBox1 index is also an index into the
    // style_description array that Label6Click reads.
    if (kkarr* names = formatter.styles.find_array(kkval("style_name"))) {
        for (int k = 0; k < names->count(); ++k) ComboBox1.add_item(names->at(k).text());
    }

    settings_file = "";
    // The window opens on the same default record the New command gives.
    NewProject1Click();

    folder_dialog.owner = native();
    folder_dialog.title = product_title;
    file_dialog.owner = native();
    file_dialog.SetOverwritePrompt();
    file_dialog.title = product_title;
    // Strings come in pairs, a description then its masks, so six strings give three filter
    // entries.
    output_file_filter = dialog_filter({"HTML Files (*.htm; *.html; *.shtml)", "*.htm;*.html;*.shtml",
                                        "Text Files (*.txt)", "*.txt", "All Files (*.*)", "*.*"});
    archive_file_filter = dialog_filter({"Archive files (*.tar; *.tgz; *.tar.gz; *.tar_gz; *.zip)",
                                         "*.tar;*.tgz;*.tar.gz;*.tar_gz;*.zip"});
    settings_file_filter = dialog_filter({"Text Files (*.txt)", "*.txt", "All Files (*.*)", "*.*"});

    kkval filters("");
    // No masks file, or one that cannot be read, leaves ComboBox2 empty.
    if (masks.length() > 0 && read_file(masks, filters)) {
        // a file of earlier versions is in the system's legacy encoding
        filters = kkval(text_as_utf8(std::string(filters.text(), static_cast<std::size_t>(filters.length()))).c_str());
        kkarr lines;
        split_by_string(kkval("\r\n"), filters, lines, 0);
        // a text without any CR LF is one line
        if (lines.count() == 0) lines.push_back_copy(filters);
        // Empty lines, such as the one after a final CR LF, add no item.
        for (int k = 0; k < lines.count(); ++k)
            if (lines.at(k).length() > 0) ComboBox2.add_item(lines.at(k).text());
    }
}

TkovaBRV::~TkovaBRV() {
    // The timer is stopped first, so no tick reaches BuildTick, which reads build_job_, once the
    // job is gone.
    if (build_timer_) app_.stop_timer(build_timer_);
    // a build still running is stopped and waited for: it reads this window's tables
    build_job_.reset();
}

// Tab 1 shows Panel8, tab 2 Panel3 and tab 3 Panel2. Index 0, and any index outside 1 to 3 such as
// -1, shows Panel1.
void TkovaBRV::ShowTabPage(int n) {
    Panel8.set_visible(n == 1);
    Panel3.set_visible(n == 2);
    Panel2.set_visible(n == 3);
    Panel1.set_visible(n != 1 && n != 2 && n != 3);
}

void TkovaBRV::GoToTab(int n) {
    TabControl1.set_item_index(n);
    ShowTabPage(n);
}

// Follows CheckBox5: the two labels and four pickers of the time filter are switched together.
void TkovaBRV::EnableTimeFilterControls(bool on) {
    for (forms::control* c : std::initializer_list<forms::control*>{&Label16, &Label17, &DateTimePicker1,
                                                                    &DateTimePicker2, &DateTimePicker3,
                                                                    &DateTimePicker4})
        c->set_enabled(on);
}

void TkovaBRV::EnableSizeFilterControls(bool on) {
    for (forms::control* c : std::initializer_list<forms::control*>{&Edit9, &Label12, &Label5, &Edit10, &Label11})
        c->set_enabled(on);
}

void TkovaBRV::CheckBox1Click() {
    // The single-file or per-folder choice only matters for a recursive run, so it follows
    // CheckBox1.
    RadioButton3.set_enabled(CheckBox1.checked());
    RadioButton4.set_enabled(CheckBox1.checked());
}

void TkovaBRV::EnableViewOutput(bool on) {
    Label4.set_enabled(on);
    Viewgeneratedoutputfile1.set_enabled(on);
    SpeedButton4.set_enabled(on);
}

void TkovaBRV::UpdateCaptionFromFileName() {
    // name_offset is where the bare name starts in the dialog's last path, so this reads right
    // only just after a dialog that set settings_file. A negative offset leaves the caption as it
    // is.
    if (file_dialog.name_offset < 0) return;
    kkval caption(settings_file);
    // For "C:\\p\\s.txt" with offset 5 the caption becomes "s.txt - " and the product title.
    caption.erase_prefix(file_dialog.name_offset);
    caption.concat(" - ");
    caption.concat(product_title);
    set_text(caption.text());
}

void TkovaBRV::NewProject1Click() {
    settings_file = "";
    project.reset();
    // no image folder: the bundled styles carry their icons in the page
    project.image_dir = "";
    SettingsToControls(project);
    set_text(std::string("New project - ") + product_title);
    // No listing has been made from the new record, so the view commands are shut.
    EnableViewOutput(false);
}

void TkovaBRV::OpenProject1Click() {
    file_dialog.filter = settings_file_filter;
    if (!file_dialog.ShowOpen()) return;
    // A cancelled dialog returns above and keeps the current file and record.
    settings_file = file_dialog.path;
    // an unreadable file leaves the defaults, without a word
    (void)project.load_file(settings_file);
    SettingsToControls(project);
    UpdateCaptionFromFileName();
}

void TkovaBRV::SaveProject1Click() {
    // A record never saved has no file yet, so Save turns into Save As.
    if (settings_file.length() == 0) {
        SaveProjectAs1Click();
        return;
    }
    ControlsToSettings(project);
    (void)project.save_file(settings_file);
}

void TkovaBRV::SaveProjectAs1Click() {
    // The controls are copied into project before the dialog, so a cancelled Save As still leaves
    // project holding the on-screen values.
    ControlsToSettings(project);
    file_dialog.filter = settings_file_filter;
    file_dialog.default_ext = "txt";
    // The dialog opens in the current settings file's folder; a bare file name gives an empty
    // folder.
    if (settings_file.length() > 0) file_dialog.initial_dir = folder_part(settings_file, false);
    if (!file_dialog.ShowSave()) return;
    settings_file = file_dialog.path;
    (void)project.save_file(settings_file);
    UpdateCaptionFromFileName();
}

void TkovaBRV::Exit1Click() {
    // Both the Exit item and the window's close request come here.
    if (building()) {
        // the window closes once the build has stopped
        close_after_build_ = true;
        build_job_->cancel();
        return;
    }
    close();
}

void TkovaBRV::Button1Click() {
    kkval source(Edit1.text().c_str());
    // In archive mode, a file dialog opens in the source's folder, or at the whole text when it
    // has no separator. In directory mode, the folder browser starts at the source itself.
    // Cancelling either leaves Edit1 unchanged.
    if (RadioButton2.checked()) {
        file_dialog.filter = archive_file_filter;
        file_dialog.initial_dir = folder_part(source, true);
        if (file_dialog.ShowOpen()) Edit1.set_text(file_dialog.path.text());
        return;
    }
    if (source.length() > 0) folder_dialog.initial_dir = source;
    if (folder_dialog.Browse()) Edit1.set_text(folder_dialog.path.text());
}

void TkovaBRV::Button2Click() {
    kkval source(Edit1.text().c_str());
    file_dialog.filter = output_file_filter;
    file_dialog.default_ext = "html";
    // A directory source is itself the starting folder; for an archive it is the archive's folder.
    file_dialog.initial_dir = RadioButton1.checked() ? source : folder_part(source, true);
    if (!file_dialog.ShowSave()) return;
    kkval chosen(file_dialog.path);
    // each folder gets its own file under the same bare name
    if (CheckBox1.checked() && RadioButton4.checked()) chosen.erase_prefix(file_dialog.name_offset);
    Edit3.set_text(chosen.text());
}

void TkovaBRV::Button4Click() {
    kkval name = SelectedTemplateFile();
    if (name.length() == 0) {
        ShowWarning(kkval("There is no template file selected."));
        return;
    }
    // data_folder already ends in a backslash, so the name follows it directly.
    kkval path(data_folder);
    path.concat(name);
    if (!shell_open_(path)) ShowWarning(kkval("Can't open template file"));
}

void TkovaBRV::Button5Click() {
    kkval example("");
    // The pattern in Edit5 is applied to the current time, and the result is shown next to the
    // button.
    format_time_in_zone(example, kkval(Edit5.text().c_str()), now(), true);
    Label3.set_text(example.text());
}

// The icons that ship with the program, as a local address.
void TkovaBRV::Button6Click() {
    // Without an icon folder there is no local path to offer.
    if (icon_home_.length() == 0) {
        ShowWarning(kkval("The icon images are not installed."));
        return;
    }
    Edit6.set_text(listing_settings::local_image_dir(icon_home_).text());
}

void TkovaBRV::Viewoutputfile1Click() {
    // project.save holds the output path as the last ControlsToSettings left it.
    if (shell_open_(project.save)) return;
    kkval message("Can't open ");
    message.concat(project.save);
    ShowWarning(message);
}

void TkovaBRV::Contents1Click() {
    if (!shell_open_(help_file)) ShowWarning(kkval("Can't open help file"));
}

void TkovaBRV::WebSite1Click() { (void)shell_open_(kkval(maker::web_site)); }

void TkovaBRV::About1Click() {
    // Nothing happens until set_companions has given an About box.
    if (AboutBox) AboutBox->show_modal();
}

void TkovaBRV::Label6Click() {
    kkval description("");
    int index = ComboBox1.item_index();
    kkarr* descriptions = formatter.styles.find_array(kkval("style_description"));
    // With no selection the index is -1, and an index past the description array stays unmatched;
    // both lead to the warning below.
    if (index >= 0 && descriptions && index < descriptions->count()) description = descriptions->at(index);
    if (description.length() == 0) {
        ShowWarning(kkval("There is no description for this template."));
        return;
    }
    // No description window given means nothing is shown.
    if (Form2) Form2->ShowDescription(kkval(ComboBox1.item(index).c_str()), description);
}

kkval TkovaBRV::BuildCheckMessage() {
    kkval message("");
    // A non-zero source means an archive listing.
    bool archive = project.source.as_int() != 0;
    kkfile_node entry;
    // Each failing check overwrites message, so when several apply the one set last is returned;
    // the output-file check wins over any source check.
    if (stat(entry, project.path)) {
        if (archive && entry.is_folder) message = "Source must be an archive file.";
        if (!archive && !entry.is_folder) message = "Source must be a directory.";
    } else if (archive) {
        message = "Source file doesn't exist.";
    } else {
        // a bare drive is looked at as its root
        if (project.path.length() == 2 && project.path.text()[1] == ':') project.path.concat("\\");
        kkval free_space;
        // The free-space query serves only as a test that the folder exists; its value is unused.
        if (!disk_free_space(project.path, free_space)) message = "Source directory doesn't exist.";
    }
    if (project.save.length() == 0) message = "Output file must be specified";
    return message;
}

void TkovaBRV::MakeListing2Click() {
    // A second start during a build is ignored.
    if (building()) return;
    // The settings are taken from the controls first, so the checks see what is on screen.
    ControlsToSettings(project);
    kkval message = BuildCheckMessage();
    if (message.length() > 0) {
        ShowWarning(message);
        return;
    }
    StartBuild();
}

void TkovaBRV::StartBuild() {
    // If the job does not start, no timer is made and building() stays false.
    if (!build_job_->start(project, formatter, work_folder, data_folder)) {
        ShowWarning(kkval("Can't start the build."));
        return;
    }
    progress_ticks = 0;
    Panel4.set_visible(true);
    SetBusy(true);
    // The timer is set before the first tick, so a build that ends at once finds a timer for
    // FinishBuild to stop.
    build_timer_ = app_.start_timer(build_poll_ms, [this] { BuildTick(); });
    // the first tick at once, so that a quick build ends without waiting
    BuildTick();
}

void TkovaBRV::BuildTick() {
    ++progress_ticks;
    ShowBuildProgress();
    // While the job runs, result() is negative; the first non-negative value is the final code.
    int code = build_job_->result();
    if (code >= 0) FinishBuild(code);
}

void TkovaBRV::ShowBuildProgress() {
    // The sweep gets its left edge and width from the tick count and the track's width, and only
    // Panel5's horizontal extent is changed.
    sweep_extent bar = DrawProgressSweep(progress_ticks, Panel4.bounds().width);
    forms::bounds box = Panel5.bounds();
    box.left = bar.left;
    box.width = bar.width;
    Panel5.set_bounds(box);
    // what the build has done so far, written across the track
    const build_progress& done = build_job_->progress();
    std::string text = std::to_string(done.entries_read.load()) + " entries read, " +
                       std::to_string(done.folders_done.load()) + " folders done";
    // Bytes are shown in whole Kb, so 1536 bytes reads "1 Kb". Nothing is added while zero bytes
    // are written.
    if (std::uint64_t written = done.bytes_written.load()) text += ", " + std::to_string(written / 1024) + " Kb written";
    Panel4.set_text(text);
    repaint();
}

void TkovaBRV::FinishBuild(int code) {
    // Zeroing the timer id makes building() false before anything else here runs.
    if (build_timer_) app_.stop_timer(build_timer_);
    build_timer_ = 0;
    // The job is waited for before the controls are opened again, so no control is usable while it
    // still runs.
    build_job_->wait();
    Panel4.set_visible(false);
    SetBusy(false);
    // A close asked for during the build happens now, with no report.
    if (close_after_build_) {
        close();
        return;
    }
    if (code == build_ok || code == build_cancelled) {
        // a stop the user asked for is no failure
        kkval text("Build is complete");
        if (code == build_cancelled) build_result_text(code, text, 0);
        toolkit().message_box(native(), text.text(), product_title, forms::box_icon::none, forms::box_buttons::ok);
    } else {
        kkval text("");
        // The source mode is passed along with the code to build_result_text.
        build_result_text(code, text, static_cast<int>(project.source.as_int()));
        // the build has no text of its own for a template it cannot open
        if (code == build_template_missing) text = "Can't open template file";
        ShowWarning(text);
    }
    // The view commands open after every finished build, cancelled and failed ones included.
    EnableViewOutput(true);
}

void TkovaBRV::SetBusy(bool busy) {
    // The stop button appears only during a build. Exit1 and the Help items are not in the list
    // and stay usable.
    SpeedButton8.set_visible(busy);
    for (forms::control* c : std::initializer_list<forms::control*>{
             &SpeedButton3, &SpeedButton4, &SpeedButton6, &SpeedButton7, &SpeedButton5, &TabControl1,
             &MakeListing2, &Viewgeneratedoutputfile1, &NewProject1, &OpenProject1, &SaveProject1,
             &SaveProjectAs1, &MakeListingTab1, &FileFilterTab1, &FileFilterandOrderTab1, &FormatOptionsTab1})
        c->set_enabled(!busy);
}

void TkovaBRV::CancelBuildClick() {
    // A click with no build running does nothing.
    if (building()) build_job_->cancel();
}

}  // namespace brevano
