#pragma once

#include <memory>

#include "core/kkval.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "ui/app_ui_forms.h"
#include "ui/build_thread.h"
#include "ui/file_dialogs.h"

namespace brevano {

class TForm2;
class TAboutBox;

// The main window: four tabs that edit one settings record, a tool bar and a
// menu, the build on a second thread with a progress strip, and the commands
// that open the template, its description and the listing made.
class TkovaBRV : public kova_generic_ui_class {
public:
    // The window's folder is the process's current folder at this moment.
    TkovaBRV(forms::application& app, shell_opener opener);
    ~TkovaBRV();

    // The windows that the description and About commands show.
    void set_companions(TForm2* description, TAboutBox* about) {
        Form2 = description;
        AboutBox = about;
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
    void NewProject1Click();
    void OpenProject1Click();
    void SaveProject1Click();
    void SaveProjectAs1Click();
    void Exit1Click();
    void MakeListing2Click();
    void Viewoutputfile1Click();
    void Contents1Click();
    void WebSite1Click();
    void About1Click();
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Label6Click();
    // Asks a running build to stop.
    void CancelBuildClick();

    reference_tables formatter;
    listing_settings project;
    kkval help_file;
    kkval data_folder;
    kkval work_folder;
    kkval settings_file;
    win_open_save_dialog file_dialog;
    win_dir_open_dialog folder_dialog;
    kkval output_file_filter;
    kkval archive_file_filter;
    kkval settings_file_filter;
    int progress_ticks = 0;

    // Tool bar and progress strip.
    forms::panel Panel6;
    forms::speed_button SpeedButton3, SpeedButton4, SpeedButton6, SpeedButton7, SpeedButton5;
    forms::panel Panel4, Panel5;
    forms::speed_button SpeedButton8;  // stops a running build

    forms::tab_control TabControl1;
    forms::panel Panel1, Panel8, Panel3, Panel2;

    // "Source and Output"
    forms::group_box GroupBox1;
    forms::radio_button RadioButton1, RadioButton2;
    forms::edit Edit1;
    forms::push_button Button1;
    forms::group_box GroupBox4;
    forms::combo_box ComboBox1;
    forms::push_button Button4;
    forms::label Label6;
    forms::group_box GroupBox11;
    forms::edit Edit3;
    forms::push_button Button2;
    forms::label Label4;

    // "File Filter"
    forms::group_box GroupBox3;
    forms::label Label1;
    forms::combo_box ComboBox2;
    forms::label Label2;
    forms::edit Edit4;
    forms::group_box GroupBox12;
    forms::label Label7;
    forms::edit Edit7;
    forms::label Label10;
    forms::edit Edit8;
    forms::group_box GroupBox15;
    forms::check_box CheckBox5;
    forms::label Label16;
    forms::date_time_picker DateTimePicker1, DateTimePicker2;
    forms::label Label17;
    forms::date_time_picker DateTimePicker3, DateTimePicker4;
    forms::group_box GroupBox13;
    forms::check_box CheckBox6;
    forms::edit Edit9;
    forms::label Label12, Label5;
    forms::edit Edit10;
    forms::label Label11;

    // "File Order and Recursion"
    forms::group_box GroupBox6;
    forms::radio_button RadioButton100, RadioButton101, RadioButton102, RadioButton103, RadioButton104;
    forms::group_box GroupBox14;
    forms::speed_button SpeedButton1, SpeedButton2;
    forms::group_box GroupBox2;
    forms::check_box CheckBox1;
    forms::radio_button RadioButton3, RadioButton4;

    // "Output Format Options"
    forms::group_box GroupBox5;
    forms::check_box CheckBox2, CheckBox3;
    forms::group_box GroupBox7;
    forms::edit Edit5;
    forms::push_button Button5;
    forms::label Label3;
    forms::check_box CheckBox4;
    forms::group_box GroupBox8;
    forms::edit Edit6;
    forms::push_button Button6;
    forms::group_box GroupBox9;
    forms::radio_button RadioButton7, RadioButton8;
    forms::group_box GroupBox10;
    forms::radio_button RadioButton9, RadioButton10, RadioButton11, RadioButton12;

    // Menu.
    forms::menu_bar MainMenu1;
    forms::menu_item File1, MakeListing2, Viewgeneratedoutputfile1, N4, NewProject1, OpenProject1, SaveProject1,
        SaveProjectAs1, N2, Exit1;
    forms::menu_item Go1, MakeListingTab1, FileFilterTab1, FileFilterandOrderTab1, FormatOptionsTab1;
    forms::menu_item Help1, Contents1, N3, About1;
    forms::menu_item WebSite1;

private:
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
    void FinishBuild(int code);
    void ShowBuildProgress();
    // While a build runs, the commands that read the settings or the tables
    // are shut.
    void SetBusy(bool busy);

    TForm2* Form2 = nullptr;
    TAboutBox* AboutBox = nullptr;
    std::unique_ptr<build_job> build_job_;
    int build_timer_ = 0;
    bool close_after_build_ = false;
};

}  // namespace brevano
