// The controls of the main window: where each sits, its caption and look.

#include "ui/app_brevano_gui.h"
#include "ui/maker.h"

namespace brevano {

namespace {
namespace style = forms::style;

// Width of each group box and each tab page. The page starts 4 pixels into the 562-wide tab
// control, so 4 + 554 leaves 4 pixels on the right.
constexpr int group_width = 554;
}  // namespace

void TkovaBRV::CreateControls() {
    // tool bar with the progress strip
    Panel6.create(*this, "Panel6", "", {0, 0, 562, 40}, style::raised_inner | style::lowered_outer);
    // The buttons are 25 wide. Make and View touch at 4 and 29; a 6-pixel gap after 54 starts the
    // New, Open and Save group at 60.
    SpeedButton3.create(Panel6, "SpeedButton3", "", {4, 7, 25, 25});
    SpeedButton4.create(Panel6, "SpeedButton4", "", {29, 7, 25, 25});
    SpeedButton6.create(Panel6, "SpeedButton6", "", {60, 7, 25, 25});
    SpeedButton7.create(Panel6, "SpeedButton7", "", {85, 7, 25, 25});
    SpeedButton5.create(Panel6, "SpeedButton5", "", {110, 7, 25, 25});
    struct tool {
        forms::speed_button& button;
        const char* hint;
        const char* glyph;
    };
    // Each tool button gets its hint and glyph name from one row of this table.
    for (const tool& t : {tool{SpeedButton3, "Make Listing!", "make_listing"},
                          tool{SpeedButton4, "View result", "view_result"},
                          tool{SpeedButton6, "New Settings", "new_settings"},
                          tool{SpeedButton7, "Open Settings", "open_settings"},
                          tool{SpeedButton5, "Save settings", "save_settings"}}) {
        t.button.set_hint(t.hint);
        t.button.set_glyph(t.glyph);
    }
    // The track runs from 142 to 527, and Panel5 inside it is the sweep that ShowBuildProgress
    // moves and resizes. The strip stays hidden until StartBuild.
    Panel4.create(Panel6, "Panel4", "", {142, 7, 385, 25}, style::lowered);
    Panel5.create(Panel4, "Panel5", "", {0, 1, 10, 23}, style::no_border | style::highlight);
    Panel4.set_visible(false);
    // The stop button at 531 ends at 556, inside the 562-wide bar. SetBusy shows it only while a
    // build runs.
    SpeedButton8.create(Panel6, "SpeedButton8", "", {531, 7, 25, 25});
    SpeedButton8.set_hint("Stop the build");
    SpeedButton8.set_glyph("stop_build");
    SpeedButton8.set_visible(false);

    // Tab 0 is shown by Panel1, tab 1 by Panel8, tab 2 by Panel3 and tab 3 by Panel2, as
    // ShowTabPage maps them.
    TabControl1.create(*this, "TabControl1", {0, 40, 562, 344});
    for (const char* tab : {"Source and Output", "File Filter", "File Order and Recursion", "Output Format Options"})
        TabControl1.add_item(tab);
    TabControl1.set_item_index(0);
    // All four pages share these bounds. The 26-pixel top leaves room for the tab headers, and 26
    // + 314 = 340 fits in the 344-high control.
    const forms::bounds page{4, 26, group_width, 314};
    Panel1.create(TabControl1, "Panel1", "", page, style::no_border);
    Panel8.create(TabControl1, "Panel8", "", page, style::no_border);
    Panel3.create(TabControl1, "Panel3", "", page, style::no_border);
    Panel2.create(TabControl1, "Panel2", "", page, style::no_border);

    // "Source and Output"
    GroupBox1.create(Panel1, "GroupBox1", "Source.  Select directory or archive file to make listing from.",
                     {0, 0, group_width, 84});
    RadioButton1.create(GroupBox1, "RadioButton1", "Directory listing", {12, 22, 170, 17});
    RadioButton2.create(GroupBox1, "RadioButton2", "Archive file listing (tar, tar.gz, bz2, xz, zst, zip)",
                        {190, 22, 350, 17});
    // The window starts in directory mode.
    RadioButton1.set_checked(true);
    Edit1.create(GroupBox1, "Edit1", "", {12, 48, 420, 21});
    Button1.create(GroupBox1, "Button1", "Path select...", {440, 46, 100, 25});
    GroupBox4.create(Panel1, "GroupBox4", "Output template.  Make output file using selected template.",
                     {0, 88, group_width, 80});
    // The list is filled in the constructor from the style_name table.
    ComboBox1.create(GroupBox4, "ComboBox1", {12, 22, 420, 21}, style::drop_down_list);
    Button4.create(GroupBox4, "Button4", "Edit template", {440, 20, 100, 25});
    // The link style marks it as clickable; Label6Click shows the description of the chosen style.
    Label6.create(GroupBox4, "Label6", "Template description", {12, 52, 200, 17}, style::link);
    GroupBox11.create(Panel1, "GroupBox11", "Output file.  Save generated output file as...",
                      {0, 172, group_width, 80});
    Edit3.create(GroupBox11, "Edit3", "", {12, 22, 420, 21});
    Button2.create(GroupBox11, "Button2", "Save As...", {440, 20, 100, 25});
    Label4.create(GroupBox11, "Label4", "View generated output file", {12, 52, 200, 17}, style::link);
    // The output link stays shut until a build finishes, along with the menu item and
    // SpeedButton4.
    Label4.set_enabled(false);

    // "File Filter"
    GroupBox3.create(Panel8, "GroupBox3", "Files filter.  Use wildcards.  Use semicolon to separate entries.",
                     {0, 0, group_width, 74});
    Label1.create(GroupBox3, "Label1", "Include:", {12, 22, 60, 17});
    // This combo gets no drop_down_list style, unlike ComboBox1; the constructor fills it from
    // filter.txt.
    ComboBox2.create(GroupBox3, "ComboBox2", {80, 18, 460, 21});
    Label2.create(GroupBox3, "Label2", "Skip:", {12, 48, 60, 17});
    Edit4.create(GroupBox3, "Edit4", "", {80, 45, 460, 21});
    GroupBox12.create(Panel8, "GroupBox12",
                      "Directories filter.  Use wildcards.  Use semicolon to separate entries.",
                      {0, 78, group_width, 74});
    Label7.create(GroupBox12, "Label7", "Include:", {12, 22, 60, 17});
    Edit7.create(GroupBox12, "Edit7", "", {80, 18, 460, 21});
    Label10.create(GroupBox12, "Label10", "Skip:", {12, 48, 60, 17});
    Edit8.create(GroupBox12, "Edit8", "", {80, 45, 460, 21});
    GroupBox15.create(Panel8, "GroupBox15", "File time filter.", {0, 156, group_width, 74});
    CheckBox5.create(GroupBox15, "CheckBox5", "Process only files modified between", {12, 20, 300, 17});
    Label16.create(GroupBox15, "Label16", "Start", {12, 47, 34, 17});
    // a time picker shows "12:59:59 PM" and its spin buttons
    DateTimePicker1.create(GroupBox15, "DateTimePicker1", {48, 43, 112, 21}, false);
    // Start uses pickers 1 and 2, and End uses 3 and 4, each pair created with false then true.
    DateTimePicker2.create(GroupBox15, "DateTimePicker2", {164, 43, 112, 21}, true);
    Label17.create(GroupBox15, "Label17", "End", {284, 47, 30, 17});
    DateTimePicker3.create(GroupBox15, "DateTimePicker3", {316, 43, 112, 21}, false);
    DateTimePicker4.create(GroupBox15, "DateTimePicker4", {432, 43, 112, 21}, true);
    GroupBox13.create(Panel8, "GroupBox13", "File size filter. ", {0, 234, group_width, 74});
    CheckBox6.create(GroupBox13, "CheckBox6", "Process only files with size between:", {12, 20, 300, 17});
    // Both size limits start at "0", in Kb as the labels show.
    Edit9.create(GroupBox13, "Edit9", "0", {12, 44, 80, 21});
    Label12.create(GroupBox13, "Label12", "Kb", {96, 47, 20, 17});
    Label5.create(GroupBox13, "Label5", "and", {124, 47, 26, 17});
    Edit10.create(GroupBox13, "Edit10", "0", {154, 44, 80, 21});
    Label11.create(GroupBox13, "Label11", "Kb", {238, 47, 20, 17});

    // "File Order and Recursion"
    GroupBox6.create(Panel3, "GroupBox6", "File order options. Specify the order of links in the output file. ",
                     {0, 0, group_width, 54});
    RadioButton100.create(GroupBox6, "RadioButton100", "No order", {12, 24, 90, 17});
    RadioButton101.create(GroupBox6, "RadioButton101", "Name", {110, 24, 70, 17});
    RadioButton102.create(GroupBox6, "RadioButton102", "Extension", {190, 24, 90, 17});
    RadioButton103.create(GroupBox6, "RadioButton103", "Size", {290, 24, 60, 17});
    RadioButton104.create(GroupBox6, "RadioButton104", "Modification date", {360, 24, 150, 17});
    GroupBox14.create(Panel3, "GroupBox14", "Sort Order", {0, 58, group_width, 58});
    SpeedButton1.create(GroupBox14, "SpeedButton1", "Ascending", {12, 22, 100, 25}, 1);
    SpeedButton2.create(GroupBox14, "SpeedButton2", "Descending", {116, 22, 100, 25}, 1);
    SpeedButton1.set_glyph("ascending");
    SpeedButton2.set_glyph("descending");
    // Ascending starts pressed, so a new window sorts ascending.
    SpeedButton1.set_down(true);
    GroupBox2.create(Panel3, "GroupBox2",
                     "Recursive options. This is useful to build tree like listings or to process all inner "
                     "folders. ",
                     {0, 120, group_width, 96});
    CheckBox1.create(GroupBox2, "CheckBox1", "Recursive directory processing", {12, 22, 300, 17});
    RadioButton3.create(GroupBox2, "RadioButton3", "All output go to a single file", {30, 46, 300, 17});
    RadioButton4.create(GroupBox2, "RadioButton4", "Each subfolder generates its own file", {30, 68, 300, 17});
    // Per-folder output is the default. Button2Click keeps only the bare output name when this
    // choice is on and CheckBox1 is checked.
    RadioButton4.set_checked(true);
    // CheckBox1 starts unchecked, so both choices start shut; CheckBox1Click opens them.
    RadioButton3.set_enabled(false);
    RadioButton4.set_enabled(false);

    // "Output Format Options"
    GroupBox5.create(Panel2, "GroupBox5",
                     "Output Options.  Specify what things to include or to exclude from output.",
                     {0, 0, group_width, 48});
    CheckBox2.create(GroupBox5, "CheckBox2", "Use folders [name or links] in the output", {12, 22, 300, 17});
    CheckBox3.create(GroupBox5, "CheckBox3", "Show summary ", {320, 22, 200, 17});
    GroupBox7.create(Panel2, "GroupBox7", "Date Format.  Use \"strftime\" function format. ",
                     {0, 52, group_width, 72});
    Edit5.create(GroupBox7, "Edit5", "", {12, 20, 200, 21});
    Button5.create(GroupBox7, "Button5", "See example:", {220, 18, 90, 25});
    Label3.create(GroupBox7, "Label3", "", {318, 22, 226, 17});
    CheckBox4.create(GroupBox7, "CheckBox4", "Convert dates to GMT ", {12, 48, 200, 17});
    GroupBox8.create(Panel2, "GroupBox8", "Images directory. This is needed to build a path to icon images. ",
                     {0, 128, group_width, 52});
    Edit6.create(GroupBox8, "Edit6", "", {12, 22, 420, 21});
    Button6.create(GroupBox8, "Button6", "Put local path", {440, 20, 100, 25});
    GroupBox9.create(Panel2, "GroupBox9", "Encode link URLs with: ", {0, 184, group_width, 46});
    RadioButton7.create(GroupBox9, "RadioButton7", "URL Encode", {12, 22, 150, 17});
    RadioButton8.create(GroupBox9, "RadioButton8", "HTML Escape", {170, 22, 150, 17});
    // URL encoding is the default for link addresses.
    RadioButton7.set_checked(true);
    GroupBox10.create(Panel2, "GroupBox10", "Show file size in: ", {0, 234, group_width, 46});
    RadioButton9.create(GroupBox10, "RadioButton9", "Bytes", {12, 22, 80, 17});
    RadioButton10.create(GroupBox10, "RadioButton10", "Kb", {100, 22, 80, 17});
    RadioButton11.create(GroupBox10, "RadioButton11", "Mb", {190, 22, 80, 17});
    RadioButton12.create(GroupBox10, "RadioButton12", "Automatic (B, K, M, G)", {280, 22, 200, 17});
    // File sizes default to bytes.
    RadioButton9.set_checked(true);

    // Only Panel1 is visible at start, matching item index 0.
    ShowTabPage(0);

    MainMenu1.create(*this, "MainMenu1");
    File1.create(MainMenu1, "File1", "&File");
    MakeListing2.create(File1, "MakeListing2", "&Make Listing !", "Ctrl+M");
    Viewgeneratedoutputfile1.create(File1, "Viewgeneratedoutputfile1", "&View generated output file");
    // Like Label4, this item opens only after a build.
    Viewgeneratedoutputfile1.set_enabled(false);
    N4.create_separator(File1, "N4");
    NewProject1.create(File1, "NewProject1", "&New Settings", "Ctrl+N");
    OpenProject1.create(File1, "OpenProject1", "&Open Settings", "Ctrl+O");
    SaveProject1.create(File1, "SaveProject1", "&Save Settings", "Ctrl+S");
    SaveProjectAs1.create(File1, "SaveProjectAs1", "Save Settings &As...");
    N2.create_separator(File1, "N2");
    Exit1.create(File1, "Exit1", "E&xit");
    Go1.create(MainMenu1, "Go1", "&Go");
    // These four items select tabs 0 to 3 through GoToTab.
    MakeListingTab1.create(Go1, "MakeListingTab1", "&Source and Output Tab");
    FileFilterTab1.create(Go1, "FileFilterTab1", "File &Filter Tab");
    FileFilterandOrderTab1.create(Go1, "FileFilterandOrderTab1", "File Order and &Recursion Tab");
    FormatOptionsTab1.create(Go1, "FormatOptionsTab1", "Output Format &Options Tab");
    Help1.create(MainMenu1, "Help1", "&Help");
    Contents1.create(Help1, "Contents1", "&Contents", "F1");
    N3.create_separator(Help1, "N3");
    About1.create(Help1, "About1", "&About");
    // A top-level item with no submenu; clicking it opens the maker's site.
    WebSite1.create(MainMenu1, "WebSite1", maker::web_site_caption);
}

void TkovaBRV::ConnectHandlers() {
    // A close request goes through Exit1Click, so closing the window during a build first cancels
    // the build.
    on_close_request([this] { Exit1Click(); });
    SpeedButton3.on_click([this] { MakeListing2Click(); });
    SpeedButton4.on_click([this] { Viewoutputfile1Click(); });
    SpeedButton6.on_click([this] { NewProject1Click(); });
    SpeedButton7.on_click([this] { OpenProject1Click(); });
    SpeedButton5.on_click([this] { SaveProject1Click(); });
    SpeedButton8.on_click([this] { CancelBuildClick(); });
    // Each tab change shows the page for the new index.
    TabControl1.on_change([this] { ShowTabPage(TabControl1.item_index()); });
    CheckBox1.on_click([this] { CheckBox1Click(); });
    // Each filter checkbox switches its own controls on or off on every click.
    CheckBox5.on_click([this] { EnableTimeFilterControls(CheckBox5.checked()); });
    CheckBox6.on_click([this] { EnableSizeFilterControls(CheckBox6.checked()); });
    Button1.on_click([this] { Button1Click(); });
    Button2.on_click([this] { Button2Click(); });
    Button4.on_click([this] { Button4Click(); });
    Button5.on_click([this] { Button5Click(); });
    Button6.on_click([this] { Button6Click(); });
    Label6.on_click([this] { Label6Click(); });
    // Label4, SpeedButton4 and the View menu item share one handler, and EnableViewOutput switches
    // all three together.
    Label4.on_click([this] { Viewoutputfile1Click(); });

    MakeListing2.on_click([this] { MakeListing2Click(); });
    Viewgeneratedoutputfile1.on_click([this] { Viewoutputfile1Click(); });
    NewProject1.on_click([this] { NewProject1Click(); });
    OpenProject1.on_click([this] { OpenProject1Click(); });
    SaveProject1.on_click([this] { SaveProject1Click(); });
    SaveProjectAs1.on_click([this] { SaveProjectAs1Click(); });
    Exit1.on_click([this] { Exit1Click(); });
    // The Go items pass the same indices the tab control uses.
    MakeListingTab1.on_click([this] { GoToTab(0); });
    FileFilterTab1.on_click([this] { GoToTab(1); });
    FileFilterandOrderTab1.on_click([this] { GoToTab(2); });
    FormatOptionsTab1.on_click([this] { GoToTab(3); });
    Contents1.on_click([this] { Contents1Click(); });
    About1.on_click([this] { About1Click(); });
    // Each menu item reaches the same handler as its tool-bar twin, so both paths act alike.
    WebSite1.on_click([this] { WebSite1Click(); });
}

}  // namespace brevano
