#pragma once

#include <string>

#include "setup/install_actions.h"
#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The setup wizard: welcome, legal agreement, destination and options,
// summary, progress. It reads the distribution from source_folder and
// installs it through system.
class setup_wizard : public forms::form {
public:
    setup_wizard(forms::application& app, install_system& system, const std::string& source_folder);

    void on_cancel();  // Cancel / Don't Accept / Finish
    void on_next();    // Next > / Accept / Start installation
    void on_back();    // < Back
    void on_browse();  // Browse ...
    // Performs the entry action of the current page, then shows the page.
    void UpdatePage();

    unsigned page = 0;
    distribution dist;
    bool quit_at_start = false;
    std::string dest_folder;
    std::string browse_start;
    std::string target_exe;
    // whether the last installation finished
    bool installed = false;

    forms::panel header_panel, button_bar, welcome_page, agreement_page, destination_page, progress_page, summary_page,
        summary_intro_panel;
    forms::label header_label, welcome_label, continue_label, agreement_intro_label, agreement_question_label,
        space_label, previous_version_label, progress_title_label, percent_label, percent_sign_label, complete_label;
    forms::label ready_label, summary_folder_label, summary_desktop_label, summary_shell_label, selections_label;
    forms::push_button cancel_button, next_button, back_button, browse_button;
    forms::memo agreement_memo;
    forms::group_box options_group, summary_folder_group, summary_options_group, destination_group, space_group;
    forms::edit destination_edit;
    forms::check_box desktop_icon_check, shell_extension_check;
    forms::progress_bar install_progress;

private:
    void make_controls();
    // The entry action of page p; false when the wizard has closed.
    bool enter_page(unsigned p);
    void show_page();
    bool load_agreement();
    bool propose_destination();
    void fill_summary();
    void install();
    void box(const std::string& text, forms::box_icon icon);
    void stop(const std::string& text);

    forms::application& app_;
    install_system& system_;
};

// Runs the wizard until it closes; answers false when it could not start
// (the program runs, the distribution is incomplete).
bool run_setup_wizard(forms::toolkit& kit, install_system& system, const std::string& source_folder);

}  // namespace brevano
