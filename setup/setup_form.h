#pragma once

#include <string>

#include "setup/install_actions.h"
#include "ui/forms/application.h"
#include "ui/forms/controls.h"

namespace brevano {

// The setup wizard: welcome, legal agreement, destination and options,
// summary, progress. It reads the distribution from source_folder and
// installs it through system.
class TSetupForm : public forms::form {
public:
    TSetupForm(forms::application& app, install_system& system, const std::string& source_folder);

    void Button1Click();  // Cancel / Don't Accept / Finish
    void Button2Click();  // Next > / Accept / Start installation
    void Button3Click();  // < Back
    void Button4Click();  // Browse ...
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

    forms::panel Panel2, Panel1, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8;
    forms::label Label1, Label2, Label3, Label4, Label5, Label7, Label8, Label9, Label10, Label11, Label12;
    forms::label Label14, Label15, Label16, Label17, Label18;
    forms::push_button Button1, Button2, Button3, BitBtn1;
    forms::memo Memo1;
    forms::group_box GroupBox1, GroupBox2, GroupBox3, GroupBox4, GroupBox5;
    forms::edit Edit1;
    forms::check_box CheckBox1, CheckBox2;
    forms::progress_bar ProgressBar1;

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
