#pragma once

// The main window's controls as a table that every toolkit's control tree is
// compared with: name, kind, caption, enabled, checked, one control a line,
// separated by tabs (tests/data/main_window_controls.tsv). The caption is the
// windows' own, "&" before an access key; "-" stands for no caption and "(any)"
// for one that depends on the folder the window opened in (not compared).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/forms/toolkit.h"

namespace brevano::test {

struct control_row {
    std::string name;
    std::string kind;
    std::string caption;
    bool enabled = true;
    bool checked = false;
};

inline const char* kind_name(forms::kind k) {
    static const char* const names[] = {"form",         "panel",        "tab_control", "group_box",   "label",
                                        "edit",         "memo",         "check_box",   "radio_button", "push_button",
                                        "speed_button", "combo_box",    "date_picker", "time_picker",  "progress_bar",
                                        "menu_bar",     "menu_item"};
    return names[static_cast<int>(k)];
}

// Whether a kind shows a caption that the table compares.
inline bool has_caption(forms::kind k) {
    switch (k) {
    case forms::kind::label:
    case forms::kind::group_box:
    case forms::kind::check_box:
    case forms::kind::radio_button:
    case forms::kind::push_button:
    case forms::kind::speed_button:
    case forms::kind::menu_item:
    case forms::kind::edit:
    case forms::kind::combo_box:
        return true;
    default:
        return false;
    }
}

// The row as the table has it; a caption the table does not compare reads "(any)".
inline bool has_caption_kind(const std::string& kind) {
    for (int k = 0; k <= static_cast<int>(forms::kind::menu_item); ++k)
        if (kind == kind_name(static_cast<forms::kind>(k))) return has_caption(static_cast<forms::kind>(k));
    return false;
}

inline std::string format_row(control_row r, const control_row& expected) {
    if (expected.caption == "(any)") r.caption = "(any)";
    return r.name + "\t" + r.kind + "\t" + (r.caption.empty() ? "-" : r.caption) + "\t" + (r.enabled ? "1" : "0") +
           "\t" + (r.checked ? "1" : "0");
}

inline std::vector<control_row> read_control_table(const std::string& path) {
    std::vector<control_row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() != 5) continue;
        rows.push_back({f[0], f[1], f[2] == "-" ? "" : f[2], f[3] == "1", f[4] == "1"});
    }
    return rows;
}

inline std::string main_window_table_path() {
    return std::string(BREVANO_SOURCE_DIR) + "/tests/data/main_window_controls.tsv";
}

}  // namespace brevano::test
