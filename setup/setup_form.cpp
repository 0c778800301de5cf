/*
 * Runs the setup wizard as one form whose five page panels share one area between a header and a
 * button bar, with only the current page's panel shown. The constructor builds the controls,
 * refuses to start when the program is running or the distribution is incomplete, and then shows
 * page 0. Next and Back change the page and call UpdatePage, which runs the entry action of the
 * page reached (agreement, destination, summary or installation) before showing it. An action that
 * fails either closes the form or, for the installation, sends the wizard back to the summary.
 */
#include "setup/setup_form.h"

#include <algorithm>

#include "core/product.h"
#include "files/path_names.h"
#include "core/kkval.h"
#include "setup/install_texts.h"
#include "ui/app_ui_forms.h"
#include "ui/file_dialogs.h"

namespace brevano {

namespace {

using namespace setup_text;
using forms::style::word_wrap;

constexpr int header_height = 57;
constexpr int bar_height = 42;
// The buttons at the right of the bar, 41 pixels from the edge; the welcome
// text and 45 pixels below it between header and bar.
constexpr forms::bounds cancel_button{416, 9, 107, 24};
constexpr forms::bounds welcome_text{9, 150, 520, 40};
// 416 + 107 + 41 = 564 pixels.
constexpr int page_width = cancel_button.left + cancel_button.width + 41;
// 57 + 150 + 40 + 42 + 45 = 334 pixels, which leaves the pages between header and bar 334 - 57 -
// 42 = 235.
constexpr int form_height = header_height + welcome_text.top + welcome_text.height + bar_height + 45;

}  // namespace

void TSetupForm::make_controls() {
    using namespace forms;
    create(app_.toolkit(), "SetupForm", product_title, {0, 0, page_width, form_height},
           style::client_size | style::fixed_dialog, 13);
    Panel2.create(*this, "Panel2", "", {0, 0, page_width, header_height});
    Label1.create(Panel2, "Label1", "", {12, 10, 420, 36});
    // The bar starts at 334 - 42 = 292, flush with the bottom of the client area.
    Panel1.create(*this, "Panel1", "", {0, form_height - bar_height, page_width, bar_height});
    Button3.create(Panel1, "Button3", "< Back", {192, 9, 107, 24});
    Button2.create(Panel1, "Button2", "Next >", {304, 9, 107, 24}, style::default_button);
    Button1.create(Panel1, "Button1", "Cancel", cancel_button);
    // Every page panel gets these same bounds, so only the visibility that show_page sets tells
    // them apart.
    const forms::bounds pages{0, header_height, page_width, form_height - header_height - bar_height};

    Panel3.create(*this, "Panel3", "", pages);
    Label2.create(Panel3, "Label2", "", {9, 96, 520, 30});
    Label3.create(Panel3, "Label3", "Click Cancel to quit Setup. Click Next to continue the Setup Program. ",
                  welcome_text, word_wrap);

    Panel4.create(*this, "Panel4", "", pages);
    Label4.create(Panel4, "Label4", "Please read the following License Agreement: ", {9, 8, 505, 16});
    Memo1.create(Panel4, "Memo1", "", {9, 28, 505, 177}, style::read_only);
    Label5.create(Panel4, "Label5", "Do you accept the terms of the License Agreement? ", {9, 210, 505, 16});

    Panel5.create(*this, "Panel5", "", pages);
    GroupBox4.create(Panel5, "GroupBox4", "Select a destination directory: ", {9, 4, 540, 54});
    Edit1.create(GroupBox4, "Edit1", "", {10, 22, 400, 21}, style::read_only);
    BitBtn1.create(GroupBox4, "BitBtn1", "Browse ...", {420, 20, 107, 24});
    GroupBox5.create(Panel5, "GroupBox5", "", {9, 62, 540, 84});
    Label7.create(GroupBox5, "Label7", "", {10, 14, 520, 16});
    Label8.create(GroupBox5, "Label8", "", {10, 36, 520, 35}, word_wrap);
    GroupBox1.create(Panel5, "GroupBox1", "Additional", {9, 150, 540, 70});
    CheckBox1.create(GroupBox1, "CheckBox1", "Add an icon to the Windows desktop?", {10, 20, 400, 18});
    CheckBox2.create(GroupBox1, "CheckBox2", "Explorer shell extension [context menu item]", {10, 42, 400, 18});

    Panel7.create(*this, "Panel7", "", pages);
    Panel8.create(Panel7, "Panel8", "", {9, 4, 540, 72});
    Label14.create(Panel8, "Label14",
                   "Setup is now ready to begin installing the software  on your computer. Click Back if you want "
                   "to change any settings. ",
                   {6, 6, 528, 36}, word_wrap);
    Label18.create(Panel8, "Label18", "You have made the following selections:", {6, 48, 528, 16});
    GroupBox2.create(Panel7, "GroupBox2", "Installation directory: ", {9, 82, 540, 50});
    Label15.create(GroupBox2, "Label15", "", {10, 22, 520, 16});
    GroupBox3.create(Panel7, "GroupBox3", "Additional", {9, 138, 540, 70});
    Label16.create(GroupBox3, "Label16", "", {10, 22, 520, 16});
    Label17.create(GroupBox3, "Label17", "", {10, 44, 520, 16});

    Panel6.create(*this, "Panel6", "", pages);
    Label9.create(Panel6, "Label9", "Setup progress indicator", {9, 40, 300, 16});
    ProgressBar1.create(Panel6, "ProgressBar1", "", {9, 62, 465, 24});
    Label10.create(Panel6, "Label10", "0", {482, 66, 30, 16});
    Label11.create(Panel6, "Label11", "%", {514, 66, 16, 16});
    Label12.create(Panel6, "Label12", "", {9, 110, 540, 30});

    // Handlers are attached last, once every control they touch exists; the Browse button runs
    // Button4Click.
    Button1.on_click([this] { Button1Click(); });
    Button2.on_click([this] { Button2Click(); });
    Button3.on_click([this] { Button3Click(); });
    BitBtn1.on_click([this] { Button4Click(); });
}

TSetupForm::TSetupForm(forms::application& app, install_system& system, const std::string& source_folder)
    : app_(app), system_(system) {
    make_controls();
    for (forms::control* c : std::initializer_list<forms::control*>{&Label16, &CheckBox1, &GroupBox1, &GroupBox3})
        c->set_visible(true);
    // The running-program check comes before the distribution is read, so neither the lists nor
    // the labels are filled when it fails. quit_at_start then tells run_setup_wizard not to enter
    // the event loop.
    if (system_.program_running()) {
        box(std::string(program_running) + product_title, forms::box_icon::error);
        quit_at_start = true;
        return;
    }
    dist = distribution_in(source_folder);
    set_text(product_title);
    app_.set_title(product_title);
    Label1.set_text(std::string("KOVA ") + product_title);
    Label2.set_text(std::string("Welcome to ") + product_title + " setup.");
    Label8.set_text("");
    // A missing file or folder of the distribution ends the wizard before any page is shown, the
    // same way a running program does.
    if (!measure_distribution(system_, dist)) {
        box(distribution_incomplete, forms::box_icon::error);
        quit_at_start = true;
        return;
    }
    Label7.set_text(space_requirement(dist.total_bytes));
    Label12.set_text(std::string(product_title) + " setup is complete.");

    // The form was made tall enough for the welcome text and wide enough for
    // the buttons (its client area); wider still if a header text needs it.
    forms::bounds box = bounds();
    // With the bounds given in make_controls, Label1 reaches 12 + 420 + 20 = 452 and Label2
    // reaches 9 + 520 + 20 = 549. Both are under 564, so the form widens only when a label's
    // bounds exceed those. The extra width goes to the form, not to the panels.
    int widest = page_width;
    for (const forms::label* l : {&Label1, &Label2})
        widest = std::max(widest, l->bounds().left + l->bounds().width + 20);
    if (widest > page_width) {
        box.width += widest - page_width;
        set_bounds(box);
    }
    // The page is still 0 here, and page 0 has no entry action, so this only shows the welcome
    // panel and its button texts.
    UpdatePage();
    CenterOnScreen(*this);
}

void TSetupForm::box(const std::string& text, forms::box_icon icon) {
    toolkit().message_box(native(), text, product_title, icon, forms::box_buttons::ok);
}

// Used by entry actions that cannot go on. They return false afterwards, so UpdatePage does not
// show a page of a form that is closing.
void TSetupForm::stop(const std::string& text) {
    box(text, forms::box_icon::error);
    close();
}

void TSetupForm::Button1Click() { close(); }

void TSetupForm::Button2Click() {
    // No upper bound is checked here. Next is hidden on page 4, which keeps page within the five
    // entries of show_page's arrays.
    ++page;
    UpdatePage();
}

void TSetupForm::Button3Click() {
    if (page == 0) return;
    --page;
    UpdatePage();
}

void TSetupForm::Button4Click() {
    win_dir_open_dialog dialog(toolkit());
    dialog.initial_dir = browse_start.c_str();
    dialog.owner = native();
    dialog.title = (std::string(product_title) + "\r\nSelect an installation folder").c_str();
    if (!dialog.Browse()) return;
    dest_folder = dialog.path.text();
    // Edit1 is read-only, so Browse is the only way to change the folder. The product's folder
    // name is appended: "D:\Apps" becomes "D:\Apps\BRV2", and a drive root "D:\" becomes "D:\BRV2"
    // without a doubled backslash.
    if (dest_folder.empty() || dest_folder.back() != '\\') dest_folder += '\\';
    dest_folder += browse_folder;
    // The next browse opens at the deepest existing part of that path, e.g. "D:\Apps" while
    // "D:\Apps\BRV2" has not been made.
    browse_start = system_.nearest_existing_folder(dest_folder);
    Edit1.set_text(dest_folder);
}

void TSetupForm::UpdatePage() {
    // An installation that fails goes back to the summary, whose entry
    // action then runs as well.
    for (;;) {
        const unsigned entered = page;
        // False means the entry action closed the form, so nothing is shown. A failed install
        // moves page from 4 to 3, so the loop runs fill_summary and stops once an entry leaves
        // page where it found it.
        if (!enter_page(entered)) return;
        if (page == entered) break;
    }
    show_page();
}

bool TSetupForm::enter_page(unsigned p) {
    switch (p) {
    // The agreement is read again each time page 1 is entered, coming Back included.
    case 1: return load_agreement();
    case 2: return propose_destination();
    case 3: fill_summary(); return true;
    case 4: install(); return true;
    default: return true;
    }
}

void TSetupForm::show_page() {
    // The panel order follows the page numbers: welcome, agreement, destination, summary,
    // progress.
    forms::panel* panels[] = {&Panel3, &Panel4, &Panel5, &Panel7, &Panel6};
    for (unsigned i = 0; i < 5; ++i) panels[i]->set_visible(i == page);
    static const char* const cancel_texts[] = {"Cancel", "Don't Accept", "Cancel", "Cancel", "Finish"};
    static const char* const next_texts[] = {"Next >", "Accept", "Next >", "Start installation", ""};
    Button1.set_text(cancel_texts[page]);
    // Brings back the button that the installation's started callback hides; on page 4 its text
    // makes it Finish.
    Button1.set_visible(true);
    Button2.set_text(next_texts[page]);
    Button2.set_visible(page < 4);
    Button3.set_visible(page >= 1 && page <= 3);
    if (page == 2) CheckBox2.set_visible(false);
    if (page == 3) Label17.set_visible(false);
    // The completion text shows only after an installation that finished.
    if (page == 4) Label12.set_visible(installed);
}

bool TSetupForm::load_agreement() {
    std::string text;
    if (!system_.read_text(dist.source + "license.txt", text)) {
        stop(file_error);
        return false;
    }
    Memo1.set_text(text);
    return true;
}

bool TSetupForm::propose_destination() {
    // A folder already set is kept when the user comes back to this page, whether it came from an
    // earlier visit, from Browse, or from the normalising done by a failed installation.
    if (!dest_folder.empty()) return true;
    dest_folder = previous_install_folder(system_);
    if (!dest_folder.empty()) {
        // An earlier installation's folder is proposed together with the advice to reinstall
        // there. Otherwise the program-files default is proposed, and with neither known the
        // wizard closes.
        Label8.set_text(previous_version);
    } else {
        dest_folder = default_install_folder(system_);
        if (dest_folder.empty()) {
            stop(registry_unreadable);
            return false;
        }
    }
    browse_start = system_.nearest_existing_folder(dest_folder);
    Edit1.set_text(dest_folder);
    return true;
}

void TSetupForm::fill_summary() {
    kkval shown(dest_folder.c_str());
    shorten_path(shown, 60);
    Label15.set_text(shown.text());
    Label16.set_text(CheckBox1.checked() ? "Yes, create a desktop icon." : "No, do not create a desktop icon.");
}

void TSetupForm::install() {
    // Reset so that a retry that fails does not show the completion text.
    installed = false;
    install_watch watch;
    // Called only once the drive checks have passed, so a failure before start leaves the summary
    // page on screen untouched.
    watch.started = [this] {
        for (forms::control* c : std::initializer_list<forms::control*>{&Button1, &Button2, &Button3, &Panel3,
                                                                          &Panel4, &Panel5, &Panel7})
            c->set_visible(false);
        Label12.set_visible(false);
        Panel6.set_visible(true);
        // install_distribution runs inside this call, so the form is redrawn here rather than when
        // the event loop next runs.
        repaint();
    };
    watch.progress = [this](int p) {
        ProgressBar1.set_position(p, 100);
        Label10.set_text(std::to_string(p));
        repaint();
    };
    // dest_folder is normalised in place and ends in "\" once the folder exists, so on success
    // target_exe becomes e.g. "C:\Program Files\KOVA\BRV2\kbrv20.exe".
    install_outcome outcome = install_distribution(system_, dist, dest_folder, CheckBox1.checked(), watch);
    if (outcome.done) {
        installed = true;
        target_exe = dest_folder + program_file;
        return;
    }
    box(outcome.message, forms::box_icon::exclamation);
    // Back to the summary: UpdatePage's loop refills and shows it, with Back and Start
    // installation available for another attempt.
    page = 3;
}

bool run_setup_wizard(forms::toolkit& kit, install_system& system, const std::string& source_folder) {
    forms::application app(kit);
    TSetupForm wizard(app, system, source_folder);
    // The form has already shown its message, so the event loop is skipped. A wizard that did run
    // answers true whether it installed or was cancelled.
    if (wizard.quit_at_start) return false;
    app.run(wizard);
    return true;
}

}  // namespace brevano
