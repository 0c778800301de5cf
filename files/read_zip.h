#pragma once

#include <string_view>

namespace brevano {

class kkval;
class kkfile_tree;

enum zip_result : int {
    zip_read = 0,
    zip_not_opened = 1,   // not a file that opens as a zip archive
    zip_unreadable = 3,   // an entry that cannot be read
};

// Empties tree and fills it with the entries of the zip archive at path, in
// the folders their paths name (see attach_member): an entry whose name ends
// in "/" is a folder, every other one a file, an empty one too. An archive
// of no entries is an empty tree. Times are the extended-timestamp field's
// where an entry has one, else its MS-DOS date as local time; names are the
// Info-ZIP Unicode path field's where it matches the stored name. Answers
// zip_read, zip_not_opened or zip_unreadable; in the last case the entries
// read until then stay in the tree.
[[nodiscard]] zip_result read_zip(const kkval& path, kkfile_tree& tree);

// The same for an archive whose bytes are in memory, read in place.
[[nodiscard]] zip_result read_zip_bytes(std::string_view bytes, kkfile_tree& tree);

}  // namespace brevano
