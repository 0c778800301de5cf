/*
 * Builds the text printed for --help, --version and after a usage error. help_text lays out fixed
 * prose, then one aligned entry per option from option_rows, then the settings keys of
 * listing_settings wrapped under their label, then the result of the data folder search, and
 * finally the exit statuses and examples. option_line and wrap share the layout rule of a
 * 28-column head and lines no longer than 78 columns.
 */
#include "app/usage_text.h"

#include "app/command_options.h"
#include "settings/listing_settings.h"

namespace brevano {

namespace {

// Folds words into lines of at most width characters, each line after the
// first indented by indent spaces.
std::string wrap(const std::string& text, std::size_t width, std::size_t indent) {
    // Breaks greedily at single blanks. A word longer than width still goes on a line of its own,
    // and width counts only the text after the indent.
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // The first word is never moved, which keeps an empty first line out of the output.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line;
}

std::string option_line(const option_row& r) {
    std::string head = "  ";
    // Without a short name, four blanks stand in for "-x, " so every long name starts in the same
    // column.
    head += r.short_name ? std::string("-") + r.short_name + ", " : std::string("    ");
    head += std::string("--") + r.long_name;
    if (r.argument) head += std::string("=") + r.argument;
    const std::size_t column = 28;
    // A head that reaches column 28 puts the help text on the next line, indented to column 28.
    head += head.size() < column ? std::string(column - head.size(), ' ') : "\n" + std::string(column, ' ');
    // Help is wrapped to 50 characters after the 28-column indent, giving lines of at most 78
    // columns.
    return head + wrap(r.help, 78 - column, column) + "\n";
}

}  // namespace

std::string help_text(const data_folder_search& data) {
    std::string text =
        "Usage: kbrv20 [OPTION]... SOURCE\n"
        "  or:  kbrv20 [OPTION]... --settings=FILE [SOURCE]\n"
        "  or:  kbrv20 SETTINGS-FILE\n"
        "Write a listing of SOURCE, a folder or an archive (.tar, .tar.gz, .tgz, .tar.bz2,\n"
        ".tar.xz, .tar.zst, .zip, or a zip under another name such as .whl or .jar),\n"
        "into an HTML page (or any text) through a style.\n"
        "\n"
        "SOURCE is a folder or an archive (by its extension or its first bytes); any\n"
        "other word is an error. Options start from the defaults (sorted by name, dates\n"
        "as 2025-01-31 14:05), or from the settings file named with -f, and change them\n"
        "in the order given. A single word without options that is no folder and no\n"
        "archive names a settings file (as saved by the window), which keeps its own\n"
        "order and date format; later words are then ignored.\n"
        "\n";
    for (const option_row& r : option_rows()) text += option_line(r);
    std::string keys;
    // Joined with blanks so wrap can break between keys; the indent of 16 matches the length of
    // "KEYS for --set: ".
    for (const std::string& k : listing_settings::keys()) keys += (keys.empty() ? "" : " ") + k;
    text += "\nKEYS for --set: " + wrap(keys, 78 - 16, 16) + "\n\n";
    text += "Data folder (styles and tables): ";
    // When no data folder was found, each place searched is listed with the reason it was tried.
    if (data.found) {
        text += data.path + " (" + data.where + ")\n";
    } else {
        text += "none found; looked in:\n";
        for (const data_folder_search::place& p : data.looked_in)
            text += "  " + p.path + " (" + p.where + ")\n";
    }
    text +=
        "\nExit status:\n"
        " 0  the listing was written\n"
        " 1  the build failed (standard error says why); an archive whose compressed\n"
        "    data is damaged or cut short anywhere is not listed at all\n"
        " 2  the command line is wrong\n"
        " 3  the settings file cannot be read (or the single word names nothing)\n"
        " 4  a library the program needs cannot be loaded\n"
        " 5  written, but some folders could not be read (listed without their entries)\n"
        "    or got no listing of their own; standard error names each and the reason\n"
        "\n"
        "Examples:\n"
        "  kbrv20 -o index.html ~/Music           a folder's listing in ./index.html\n"
        "  kbrv20 -r --one-file -s tree -o - .    this folder's tree on standard output\n"
        "  kbrv20 -o list.html release.tar.gz     an archive's members in ./list.html\n"
        "  kbrv20 --newer=7d -o new.html ~/Music  the files changed in the last 7 days\n";
    return text;
}

std::string version_text() {
    return "kbrv20 (Brevano) 2.1\n"
           "Copyright (c) 2026 The Brevano developers\n"
           "License: MIT <https://opensource.org/licenses/MIT>\n";
}

const char* help_hint() { return "Try 'kbrv20 --help' for more information.\n"; }

}  // namespace brevano
