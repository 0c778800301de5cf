// The settings record and the controls that show it.

#include "ui/app_brevano_gui.h"
#include "listing/auto_size.h"
#include "ui/picker_time.h"

namespace brevano {

namespace {

// Builds the value from c_str, so the text ends at its first NUL byte.
kkval text_of(const forms::control& c) { return kkval(c.text().c_str()); }

// Kb in a size field, bytes in the record: the text's leading digits times
// 1024 (a text without them gives 0).
kkval kilobytes_to_bytes(const forms::control& field) {
    kkval bytes = text_of(field);
    // Example: "64" gives 65536, and "abc" gives 0.
    bytes.multiply(kkval(1024));
    return bytes;
}

// Integer division drops any part of a kilobyte, so 1500 bytes shows as 1.
std::string bytes_to_kilobytes(const kkval& bytes) {
    return std::to_string(bytes.as_int() / 1024);
}

}  // namespace

// Treats the combo box items as running in the same order as the formatter's style_file array, so
// the selected index picks the file name. No selection, no such array, or an index past the
// array's end all give an empty value.
kkval TkovaBRV::SelectedTemplateFile() {
    int index = ComboBox1.item_index();
    kkval name("");
    if (index < 0) return name;
    kkarr* files = formatter.styles.find_array(kkval("style_file"));
    if (files && index < files->count()) name = files->at(index);
    return name;
}

void TkovaBRV::ControlsToSettings(listing_settings& r) {
    r.source = RadioButton2.checked() ? 1 : 0;
    r.path = text_of(Edit1);
    r.save = text_of(Edit3);
    r.mask = text_of(ComboBox2);
    r.skip_files = text_of(Edit4);
    r.folder_include = text_of(Edit7);
    r.folder_skip = text_of(Edit8);
    r.subfolders = CheckBox1.checked() ? 1 : 0;
    r.subfolders_in_one_file = RadioButton3.checked() ? 1 : 0;
    r.date_format = text_of(Edit5);
    r.is_gmt_date = CheckBox4.checked() ? 1 : 0;
    // with no order button checked the value stays as it was
    forms::radio_button* orders[] = {&RadioButton100, &RadioButton101, &RadioButton102, &RadioButton103,
                                     &RadioButton104};
    for (int k = 0; k < 5; ++k)
        if (orders[k]->checked()) r.order_files = k;
    // With neither speed button down, sort_order keeps its old value; if both are down,
    // SpeedButton1 wins.
    if (SpeedButton1.down())
        r.sort_order = 0;
    else if (SpeedButton2.down())
        r.sort_order = 1;
    r.show_summary = CheckBox3.checked() ? 1 : 0;
    r.show_folders = CheckBox2.checked() ? 1 : 0;
    r.image_dir = text_of(Edit6);
    // RadioButton12 gives automatic_size_unit. Otherwise RadioButton10 gives 1, RadioButton11
    // gives 2, and neither gives 0, which SettingsToControls shows on RadioButton9.
    r.size_units = RadioButton12.checked() ? automatic_size_unit
                                           : (RadioButton10.checked() ? 1 : 0) + 2 * (RadioButton11.checked() ? 1 : 0);
    r.format = SelectedTemplateFile();
    r.url_html_escape = RadioButton8.checked() ? 1 : 0;
    r.time_filter = CheckBox5.checked() ? 1 : 0;
    // Each bound is built from a pair of pickers joined by picker_to_utc, one pair for the start
    // and one for the end.
    r.time_start = picker_to_utc(DateTimePicker1.value(), DateTimePicker2.value());
    r.time_end = picker_to_utc(DateTimePicker3.value(), DateTimePicker4.value());
    r.size_filter = CheckBox6.checked() ? 1 : 0;
    // A size field of "64" is stored as 65536 bytes.
    r.size_start = kilobytes_to_bytes(Edit9);
    r.size_end = kilobytes_to_bytes(Edit10);
}

// Pushes each field of r into its control, the reverse of ControlsToSettings. Both buttons of
// every two-way choice are set explicitly, because checking a radio button by program does not
// uncheck its neighbours.
void TkovaBRV::SettingsToControls(const listing_settings& r) {
    Label3.set_text("");
    bool archive = r.source.as_bool();
    RadioButton2.set_checked(archive);
    RadioButton1.set_checked(!archive);
    Edit1.set_text(r.path.text());
    Edit3.set_text(r.save.text());
    ComboBox2.set_text(r.mask.text());
    Edit4.set_text(r.skip_files.text());
    Edit7.set_text(r.folder_include.text());
    Edit8.set_text(r.folder_skip.text());
    CheckBox1.set_checked(r.subfolders.as_bool());
    // Setting the box by program does not go through a click, so its click handler is run directly
    // to bring the window in line with the new state.
    CheckBox1Click();
    bool one_file = r.subfolders_in_one_file.as_bool();
    RadioButton3.set_checked(one_file);
    RadioButton4.set_checked(!one_file);
    Edit5.set_text(r.date_format.text());
    CheckBox4.set_checked(r.is_gmt_date.as_bool());
    // an order outside 0-4 checks none of the five
    forms::radio_button* orders[] = {&RadioButton100, &RadioButton101, &RadioButton102, &RadioButton103,
                                     &RadioButton104};
    std::int64_t order = r.order_files.as_int();
    for (int k = 0; k < 5; ++k) orders[k]->set_checked(order == k);
    std::int64_t sort = r.sort_order.as_int();
    // Any value other than 0 or 1 leaves both speed buttons as they are.
    if (sort == 0 || sort == 1) {
        SpeedButton1.set_down(sort == 0);
        SpeedButton2.set_down(sort == 1);
    }
    CheckBox3.set_checked(r.show_summary.as_bool());
    CheckBox2.set_checked(r.show_folders.as_bool());
    Edit6.set_text(r.image_dir.text());
    std::int64_t units = r.size_units.as_int();
    // A value outside 0 to automatic_size_unit leaves all four buttons untouched. A value inside
    // that range other than 0, 1, 2 or automatic_size_unit unchecks all four.
    if (units >= 0 && units <= automatic_size_unit) {
        RadioButton9.set_checked(units == 0);
        RadioButton10.set_checked(units == 1);
        RadioButton11.set_checked(units == 2);
        RadioButton12.set_checked(units == automatic_size_unit);
    }
    // Cleared first so that a format matching no file leaves nothing selected. The loop stops at
    // the shorter of the array and the list, and the first match wins.
    ComboBox1.set_item_index(-1);
    if (kkarr* files = formatter.styles.find_array(kkval("style_file"))) {
        for (int k = 0; k < files->count() && k < ComboBox1.item_count(); ++k) {
            if (files->at(k).compare(r.format) == 0) {
                ComboBox1.set_item_index(k);
                break;
            }
        }
    }
    bool html_links = r.url_html_escape.as_bool();
    RadioButton8.set_checked(html_links);
    RadioButton7.set_checked(!html_links);
    CheckBox5.set_checked(r.time_filter.as_bool());
    // Enables or disables the filter's controls to match the box just set, for the same reason as
    // CheckBox1Click above.
    EnableTimeFilterControls(CheckBox5.checked());
    double start = utc_to_picker(r.time_start.as_int());
    // Both pickers of a pair get the same moment, and each shows its own part of it.
    DateTimePicker1.set_value(start);
    DateTimePicker2.set_value(start);
    double end = utc_to_picker(r.time_end.as_int());
    DateTimePicker3.set_value(end);
    DateTimePicker4.set_value(end);
    CheckBox6.set_checked(r.size_filter.as_bool());
    EnableSizeFilterControls(CheckBox6.checked());
    // Sizes come back as whole kilobytes: 65536 bytes shows as 64.
    Edit9.set_text(bytes_to_kilobytes(r.size_start));
    Edit10.set_text(bytes_to_kilobytes(r.size_end));
}

}  // namespace brevano
