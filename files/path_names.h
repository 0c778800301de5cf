#pragma once

// Paths for display and lists of names.

namespace brevano {

class kkval;
class kkarr;

// A path longer than max whose second byte is ":" becomes its drive letter,
// ":\..." and its last max - 6 bytes (max bytes in all); anything else, or
// max < 6, stays as it is.
void shorten_path(kkval& path, int max);
// Cuts path back to its deepest existing folder (the root at least). False,
// with path emptied, when the path's volume or root cannot be queried.
bool nearest_existing_path(kkval& path);
// Splits a command line at blanks outside double quotes; a quoted part may
// be empty; a quote inside an unquoted part is dropped.
void split_command_line(const kkval& text, kkarr& out);
// Splits a ";"-separated wildcard list into anchored patterns, in order,
// empty parts dropped.
void split_mask_list(const kkval& text, kkarr& out);

}  // namespace brevano
