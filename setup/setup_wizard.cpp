/*
 * Drives a five-page setup dialog: welcome, license agreement, destination and options, summary,
 * and progress. The constructor builds every control, then checks for the running program and
 * measures the distribution. When either check fails it sets quit_at_start and shows no page. The
 * button handlers change page and call UpdatePage. UpdatePage runs the entry action of the page
 * just reached (read the license, propose a folder, fill the summary, install) and then shows only
 * that page's panel and button texts. The installation reports through install_watch callbacks,
 * and a failed one moves back to the summary, so UpdatePage enters that page as well.
 */
#include "setup/setup_wizard.h"

#include <algorithm>

#include "core/product.h"
#include "files/path_names.h"
#include "core/kkval.h"
#include "setup/install_texts.h"
#include "ui/window_base.h"
#include "ui/file_dialogs.h"

namespace brevano {

namespace {

using namespace setup_text;
using forms::style::word_wrap;

constexpr int header_height = 57;
constexpr int bar_height = 42;
// The buttons at the right of the bar, 41 pixels from the edge; the welcome
// text and 45 pixels below it between header and bar.
constexpr forms::bounds cancel_box{416, 9, 107, 24};
constexpr forms::bounds welcome_text{9, 150, 520, 40};
// 416 + 107 + 41 = 564: the right edge of the cancel button plus the 41-pixel margin.
constexpr int page_width = cancel_box.left + cancel_box.width + 41;
// 57 + 150 + 40 + 42 + 45 = 334, so the area for the pages between header and bar is 334 - 57 - 42
// = 235 pixels tall.
constexpr int form_height = header_height + welcome_text.top + welcome_text.height + bar_height + 45;

}  // namespace

// Creates every control once. All five page panels get the same rectangle, so show_page decides
// which one is seen only through set_visible. The click handlers are connected last, after every
// control they touch exists.
void setup_wizard::make_controls() {
    using namespace forms;
    // The form comes first because every other control has it, or one of its panels, as parent,
    // and box later needs its native window.
    create(app_.toolkit(), "setup_wizard", product_title, {0, 0, page_width, form_height},
           style::client_size | style::fixed_dialog, 13);
    header_panel.create(*this, "header_panel", "", {0, 0, page_width, header_height});
    header_label.create(header_panel, "header_label", "", {12, 10, 420, 36});
    button_bar.create(*this, "button_bar", "", {0, form_height - bar_height, page_width, bar_height});
    back_button.create(button_bar, "back_button", "< Back", {192, 9, 107, 24});
    next_button.create(button_bar, "next_button", "Next >", {304, 9, 107, 24}, style::default_button);
    cancel_button.create(button_bar, "cancel_button", "Cancel", cancel_box);
    const forms::bounds pages{0, header_height, page_width, form_height - header_height - bar_height};

    welcome_page.create(*this, "welcome_page", "", pages);
    welcome_label.create(welcome_page, "welcome_label", "", {9, 96, 520, 30});
    continue_label.create(welcome_page, "continue_label",
                          "Click Cancel to quit Setup. Click Next to continue the Setup Program. ", welcome_text,
                          word_wrap);

    agreement_page.create(*this, "agreement_page", "", pages);
    agreement_intro_label.create(agreement_page, "agreement_intro_label",
                                 "Please read the following License Agreement: ", {9, 8, 505, 16});
    agreement_memo.create(agreement_page, "agreement_memo", "", {9, 28, 505, 177}, style::read_only);
    agreement_question_label.create(agreement_page, "agreement_question_label",
                                    "Do you accept the terms of the License Agreement? ", {9, 210, 505, 16});

    destination_page.create(*this, "destination_page", "", pages);
    destination_group.create(destination_page, "destination_group",
                             "Select a destination directory: ", {9, 4, 540, 54});
    destination_edit.create(destination_group, "destination_edit", "", {10, 22, 400, 21}, style::read_only);
    browse_button.create(destination_group, "browse_button", "Browse ...", {420, 20, 107, 24});
    space_group.create(destination_page, "space_group", "", {9, 62, 540, 84});
    space_label.create(space_group, "space_label", "", {10, 14, 520, 16});
    previous_version_label.create(space_group, "previous_version_label", "", {10, 36, 520, 35}, word_wrap);
    options_group.create(destination_page, "options_group", "Additional", {9, 150, 540, 70});
    desktop_icon_check.create(options_group, "desktop_icon_check", "Add an icon to the Windows desktop?",
                              {10, 20, 400, 18});
    shell_extension_check.create(options_group, "shell_extension_check", "Explorer shell extension [context menu item]",
                                 {10, 42, 400, 18});

    summary_page.create(*this, "summary_page", "", pages);
    summary_intro_panel.create(summary_page, "summary_intro_panel", "", {9, 4, 540, 72});
    ready_label.create(summary_intro_panel, "ready_label",
                       "Setup is now ready to begin installing the software  on your computer. Click Back if you want "
                       "to change any settings. ",
                       {6, 6, 528, 36}, word_wrap);
    selections_label.create(summary_intro_panel, "selections_label",
                            "You have made the following selections:", {6, 48, 528, 16});
    summary_folder_group.create(summary_page, "summary_folder_group", "Installation directory: ", {9, 82, 540, 50});
    summary_folder_label.create(summary_folder_group, "summary_folder_label", "", {10, 22, 520, 16});
    summary_options_group.create(summary_page, "summary_options_group", "Additional", {9, 138, 540, 70});
    summary_desktop_label.create(summary_options_group, "summary_desktop_label", "", {10, 22, 520, 16});
    summary_shell_label.create(summary_options_group, "summary_shell_label", "", {10, 44, 520, 16});

    progress_page.create(*this, "progress_page", "", pages);
    progress_title_label.create(progress_page, "progress_title_label", "Setup progress indicator", {9, 40, 300, 16});
    install_progress.create(progress_page, "install_progress", "", {9, 62, 465, 24});
    percent_label.create(progress_page, "percent_label", "0", {482, 66, 30, 16});
    percent_sign_label.create(progress_page, "percent_sign_label", "%", {514, 66, 16, 16});
    complete_label.create(progress_page, "complete_label", "", {9, 110, 540, 30});

    cancel_button.on_click([this] { on_cancel(); });
    next_button.on_click([this] { on_next(); });
    back_button.on_click([this] { on_back(); });
    browse_button.on_click([this] { on_browse(); });
}

setup_wizard::setup_wizard(forms::application& app, install_system& system, const std::string& source_folder)
    : app_(app), system_(system) {
    make_controls();
    for (forms::control* c : std::initializer_list<forms::control*>{&summary_desktop_label, &desktop_icon_check,
                                                                    &options_group, &summary_options_group})
        c->set_visible(true);
    // This is checked before the distribution is read. The message box needs the window built by
    // make_controls, and quit_at_start tells run_setup_wizard not to run the form.
    if (system_.program_running()) {
        box(std::string(program_running) + product_title, forms::box_icon::error);
        quit_at_start = true;
        return;
    }
    dist = distribution_in(source_folder);
    set_text(product_title);
    app_.set_title(product_title);
    header_label.set_text(std::string("KOVA ") + product_title);
    welcome_label.set_text(std::string("Welcome to ") + product_title + " setup.");
    previous_version_label.set_text("");
    // A distribution that cannot be measured stops setup before any page is shown;
    // dist.total_bytes is used only after this succeeded.
    if (!measure_distribution(system_, dist)) {
        box(distribution_incomplete, forms::box_icon::error);
        quit_at_start = true;
        return;
    }
    space_label.set_text(space_requirement(dist.total_bytes));
    complete_label.set_text(std::string(product_title) + " setup is complete.");

    // The form was made tall enough for the welcome text and wide enough for
    // the buttons (its client area); wider still if a header text needs it.
    forms::bounds box = bounds();
    // With the bounds make_controls gave them, header_label needs 12 + 420 + 20 = 452 and
    // welcome_label needs 9 + 520 + 20 = 549. Both are under 564, so the form widens only if those
    // bounds have grown.
    int widest = page_width;
    for (const forms::label* l : {&header_label, &welcome_label})
        widest = std::max(widest, l->bounds().left + l->bounds().width + 20);
    if (widest > page_width) {
        box.width += widest - page_width;
        set_bounds(box);
    }
    // page is still 0, which has no entry action, so this only shows the welcome panel.
    UpdatePage();
    CenterOnScreen(*this);
}

void setup_wizard::box(const std::string& text, forms::box_icon icon) {
    toolkit().message_box(native(), text, product_title, icon, forms::box_buttons::ok);
}

// Used by entry actions that cannot go on. The caller then returns false, so UpdatePage shows
// nothing on the closing form.
void setup_wizard::stop(const std::string& text) {
    box(text, forms::box_icon::error);
    close();
}

void setup_wizard::on_cancel() { close(); }

void setup_wizard::on_next() {
    ++page;
    UpdatePage();
}

void setup_wizard::on_back() {
    // Page 0 has no earlier page; show_page also hides the button there.
    if (page == 0) return;
    --page;
    UpdatePage();
}

void setup_wizard::on_browse() {
    win_dir_open_dialog dialog(toolkit());
    dialog.initial_dir = browse_start.c_str();
    dialog.owner = native();
    dialog.title = (std::string(product_title) + "\r\nSelect an installation folder").c_str();
    if (!dialog.Browse()) return;
    dest_folder = dialog.path.text();
    if (dest_folder.empty() || dest_folder.back() != '\\') dest_folder += '\\';
    dest_folder += browse_folder;
    browse_start = system_.nearest_existing_folder(dest_folder);
    destination_edit.set_text(dest_folder);
}

void setup_wizard::UpdatePage() {
    // An installation that fails goes back to the summary, whose entry
    // action then runs as well.
    for (;;) {
        // Example: Next on the summary sets page 4. install fails and sets page 3, so the second
        // pass enters 3, refills the summary, finds the page unchanged and shows the summary. A
        // false entry action means the wizard was closed, and then nothing is shown.
        const unsigned entered = page;
        if (!enter_page(entered)) return;
        if (page == entered) break;
    }
    show_page();
}

bool setup_wizard::enter_page(unsigned p) {
    switch (p) {
    case 1: return load_agreement();
    case 2: return propose_destination();
    // Neither the summary nor the install entry can close the wizard, so both answer true. Page 0
    // and any other value have no entry action.
    case 3: fill_summary(); return true;
    case 4: install(); return true;
    default: return true;
    }
}

void setup_wizard::show_page() {
    // The text tables below are indexed by page, so page must be 0 to 4 here.
    forms::panel* panels[] = {&welcome_page, &agreement_page, &destination_page, &summary_page, &progress_page};
    for (unsigned i = 0; i < 5; ++i) panels[i]->set_visible(i == page);
    static const char* const cancel_texts[] = {"Cancel", "Don't Accept", "Cancel", "Cancel", "Finish"};
    static const char* const next_texts[] = {"Next >", "Accept", "Next >", "Start installation", ""};
    cancel_button.set_text(cancel_texts[page]);
    // Shown again because install's started callback hides it during installation; on page 4 it
    // reads Finish.
    cancel_button.set_visible(true);
    next_button.set_text(next_texts[page]);
    next_button.set_visible(page < 4);
    back_button.set_visible(page >= 1 && page <= 3);
    // The shell extension option and its summary line are hidden on every visit to pages 2 and 3,
    // whatever state they were left in.
    if (page == 2) shell_extension_check.set_visible(false);
    if (page == 3) summary_shell_label.set_visible(false);
    // The completion text shows only after a successful installation, because a failed one leaves
    // page 4 before this runs.
    if (page == 4) complete_label.set_visible(installed);
}

bool setup_wizard::load_agreement() {
    std::string text;
    // The license is read again, from the distribution's source folder, each time page 1 is
    // entered.
    if (!system_.read_text(dist.source + "license.txt", text)) {
        stop(file_error);
        return false;
    }
    agreement_memo.set_text(text);
    return true;
}

bool setup_wizard::propose_destination() {
    // A folder already set, by an earlier visit or by Browse, is kept when the user comes back, so
    // the proposal runs only while none is set.
    if (!dest_folder.empty()) return true;
    // A folder recorded by an earlier installation wins over the default, and
    // previous_version_label then says so.
    dest_folder = previous_install_folder(system_);
    if (!dest_folder.empty()) {
        previous_version_label.set_text(previous_version);
    } else {
        dest_folder = default_install_folder(system_);
        // An empty default stops setup with the registry_unreadable message.
        if (dest_folder.empty()) {
            stop(registry_unreadable);
            return false;
        }
    }
    browse_start = system_.nearest_existing_folder(dest_folder);
    destination_edit.set_text(dest_folder);
    return true;
}

void setup_wizard::fill_summary() {
    // Only the displayed copy is shortened to 60; dest_folder stays whole for the installation.
    kkval shown(dest_folder.c_str());
    shorten_path(shown, 60);
    summary_folder_label.set_text(shown.text());
    summary_desktop_label.set_text(desktop_icon_check.checked() ? "Yes, create a desktop icon."
                                                                : "No, do not create a desktop icon.");
}

void setup_wizard::install() {
    installed = false;
    // The started callback hides the buttons and the other pages once copying begins. Each
    // callback repaints so its change shows while install_distribution is still running.
    install_watch watch;
    watch.started = [this] {
        for (forms::control* c :
             std::initializer_list<forms::control*>{&cancel_button, &next_button, &back_button, &welcome_page,
                                                    &agreement_page, &destination_page, &summary_page})
            c->set_visible(false);
        complete_label.set_visible(false);
        progress_page.set_visible(true);
        repaint();
    };
    watch.progress = [this](int p) {
        // p is shown as a position out of 100, and the same number goes into percent_label.
        install_progress.set_position(p, 100);
        percent_label.set_text(std::to_string(p));
        repaint();
    };
    install_outcome outcome = install_distribution(system_, dist, dest_folder, desktop_icon_check.checked(), watch);
    if (outcome.done) {
        installed = true;
        target_exe = dest_folder + program_file;
        return;
    }
    box(outcome.message, forms::box_icon::exclamation);
    // Back to the summary. UpdatePage sees the changed page and enters it, so the user can change
    // settings and start again.
    page = 3;
}

// The application object lives only for this call. The wizard is not run when its constructor set
// quit_at_start, and the answer is then false.
bool run_setup_wizard(forms::toolkit& kit, install_system& system, const std::string& source_folder) {
    forms::application app(kit);
    setup_wizard wizard(app, system, source_folder);
    if (wizard.quit_at_start) return false;
    app.run(wizard);
    return true;
}

}  // namespace brevano
