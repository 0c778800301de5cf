/*
 * Turns the windows' captions, shortcut texts and tool-button picture names into the forms GTK
 * reads: labels with underscore access keys, accelerator strings for gtk_accelerator_parse, and
 * icon names of the desktop's theme. Each function is a plain string mapping with no shared state.
 */
#include "ui/forms/platform/posix/gtk_names.h"

#include <cctype>
#include <cstring>

namespace brevano::forms {

std::string mnemonic_text(const std::string& caption) {
    std::string out;
    for (std::size_t k = 0; k < caption.size(); ++k) {
        char c = caption[k];
        // Pairs are taken left to right, so "&&&x" reads as "&" then access key x and comes out as
        // "&_x".
        if (c == '&' && k + 1 < caption.size() && caption[k + 1] == '&') {
            out += '&';
            ++k;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

std::string accelerator_of(const std::string& shortcut) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        // Each part before a "+" becomes a modifier in angle brackets; "Ctrl++" stops at the
        // second "+", which is its last character, and gives "<Control>+".
        std::size_t plus = shortcut.find('+', start);
        // a "+" at the end is the key itself
        if (plus == std::string::npos || plus + 1 == shortcut.size()) break;
        std::string part = shortcut.substr(start, plus - start);
        if (part == "Ctrl") out += "<Control>";
        else if (part == "Shift") out += "<Shift>";
        else if (part == "Alt") out += "<Alt>";
        else out += "<" + part + ">";
        start = plus + 1;
    }
    std::string key = shortcut.substr(start);
    // Only a one-character key is lowered, so "Ctrl+M" gives "m" while "F1" keeps its case.
    if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return out + key;
}

const char* icon_name_of(const std::string& glyph) {
    static const struct {
        const char* glyph;
        const char* icon;
    } icons[] = {
        {"make_listing", "media-playback-start"}, {"view_result", "document-print-preview"},
        {"new_settings", "document-new"},         {"open_settings", "document-open"},
        {"save_settings", "document-save"},       {"stop_build", "process-stop"},
        {"ascending", "view-sort-ascending"},     {"descending", "view-sort-descending"},
    };
    for (const auto& i : icons)
        if (glyph == i.glyph) return i.icon;
    // An unknown glyph gets the theme's missing-image icon, so callers never receive null.
    return "image-missing";
}

}  // namespace brevano::forms
