/*
 * Decides which of the known list forms a file list is written in and hands the input to the
 * reader for that form. read_file_list opens the path or standard input, peeks at the first 64 KiB
 * to guess the form and the record terminator, and lets a named form override the guess. Every
 * outcome, failures included, goes through one list_reading, whose finish() yields the result. The
 * form table serves both directions between names and forms.
 */
#include "files/file_list.h"

#include "core/kkval.h"
#include "files/list_input.h"
#include "files/list_readers.h"

#include <cstring>
#include <memory>

namespace brevano {

namespace {

struct form_name {
    list_form form;
    const char* name;
};
// One entry per form; list_form_name searches it by form, and an unmatched form gets "auto".
const form_name form_names[] = {{list_form::automatic, "auto"},
                                {list_form::rclone_json, "rclone-json"},
                                {list_form::json_lines, "json-lines"},
                                {list_form::find, "find"},
                                {list_form::s3_inventory, "s3-inventory"}};

// The first bytes decide: "[" starts rclone's array; "{" a manifest when
// its "fileSchema" key shows, otherwise a line's object; a type letter and
// a tab find's records, ended by NUL when one shows.
list_form form_of(std::string_view start, char& terminator) {
    // Any NUL in the peeked bytes makes every find record end in NUL; otherwise records end at
    // newlines.
    terminator = start.find('\0') != std::string_view::npos ? '\0' : '\n';
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return list_form::automatic;
    if (start[first] == '[') return list_form::rclone_json;
    if (start[first] == '{') {
        for (std::size_t at = start.find("\"fileSchema\""); at != std::string_view::npos;
             at = start.find("\"fileSchema\"", at + 1)) {
            // The quoted key is 12 bytes long, so the search for its colon starts just past it. A
            // "fileSchema" that is not followed by a colon (a value, say) does not count, and the
            // loop looks for a later one.
            const std::size_t after = start.find_first_not_of(" \t\r\n", at + 12);
            if (after != std::string_view::npos && start[after] == ':') return list_form::s3_inventory;
        }
        return list_form::json_lines;
    }
    // strchr also matches the NUL that ends its string, so a leading NUL byte needs the extra test
    // to be refused.
    if (start.size() >= 2 && std::strchr("bcdpflsD", start[0]) && start[0] != '\0' && start[1] == '\t')
        return list_form::find;
    return list_form::automatic;
}

}  // namespace

bool list_form_named(std::string_view name, list_form& form) {
    // The empty name is accepted as automatic although the table has no entry for it.
    if (name.empty()) {
        form = list_form::automatic;
        return true;
    }
    for (const form_name& f : form_names)
        if (name == f.name) {
            form = f.form;
            return true;
        }
    return false;
}

const char* list_form_name(list_form form) {
    for (const form_name& f : form_names)
        if (f.form == form) return f.name;
    return "auto";
}

// Written out by hand rather than built from form_names, so a new form goes in both.
const char* list_form_names() { return "auto, rclone-json, json-lines, find, s3-inventory"; }

list_read read_file_list(const kkval& path, list_form form, bool skip_bad_lines, kkfile_tree& tree) {
    const bool standard_input = std::strcmp(path.text(), "-") == 0;
    const std::string name = standard_input ? "standard input" : path.text();
    std::unique_ptr<list_input> in =
        standard_input ? std::make_unique<list_input>() : std::make_unique<list_input>(path);
    list_reading to(tree, skip_bad_lines, name);
    if (in->failed()) {
        to.fail(0, in->failure());
        return to.finish();
    }
    char terminator = '\n';
    // 1 << 16 is 65,536 bytes, the most that detection looks at.
    const list_form found = form_of(in->peek(1 << 16), terminator);
    // Peeking reads the input, so it can fail even when opening did not.
    if (in->failed()) {
        to.fail(0, in->failure());
        return to.finish();
    }
    // A named form wins even when the content looks like another; the guessed terminator is still
    // used for find.
    if (form == list_form::automatic) form = found;
    switch (form) {
    case list_form::automatic:
        if (in->peek(1).empty())
            to.fail(0, "the list is empty");
        else
            to.fail(1, std::string("the list is none of the known forms (") + list_form_names() + ")");
        break;
    case list_form::rclone_json: read_json_array(*in, to); break;
    case list_form::json_lines: read_json_lines(*in, to); break;
    case list_form::find: read_find_records(*in, to, terminator); break;
    case list_form::s3_inventory: read_s3_inventory(*in, path, to); break;
    }
    list_read read = to.finish();
    // Set after finish so that the caller learns which form was read, including the guessed one.
    read.form = form;
    return read;
}

}  // namespace brevano
