#pragma once

// Reading a file list into the file tree: the list another program wrote of
// a folder tree or of a store's objects (rclone's JSON, one JSON object a
// line, the records of find's -printf, an S3 Inventory report).

#include <cstdint>
#include <string>
#include <string_view>

namespace brevano {

class kkval;
class kkfile_tree;

enum class list_form { automatic, rclone_json, json_lines, find, s3_inventory };

// The form named as the command line and the settings write it ("" and
// "auto" for automatic, "rclone-json", "json-lines", "find",
// "s3-inventory"); false for any other name.
bool list_form_named(std::string_view name, list_form& form);
const char* list_form_name(list_form form);
// The names of the forms, for a message: "auto, rclone-json, ...".
const char* list_form_names();

struct list_read {
    // Empty when the list was read whole; otherwise what stopped it.
    std::string failure;
    // The file the failure concerns (the list, or a part an inventory
    // names) and its line, from 1 (0: the file as a whole).
    std::string file;
    std::uint64_t line = 0;
    // Bad lines left out (only when they are skipped).
    std::uint64_t skipped = 0;
    list_form form = list_form::automatic;  // the form read

    bool ok() const { return failure.empty(); }
};

// Reads the list at path ("-": standard input) into an empty tree. The
// form comes from the content unless it is named. A bad line stops the read
// (the tree is then of no use) unless skip_bad_lines, which leaves it out
// and counts it; a list whose paths conflict (one path a file and a folder)
// always stops it.
list_read read_file_list(const kkval& path, list_form form, bool skip_bad_lines, kkfile_tree& tree);

}  // namespace brevano
