#pragma once

// The file of digests written beside a listing, in the form sha256sum (and
// sha1sum, md5sum) write and check with -c: a line per file, the digest,
// two spaces and the path below the listed folder ("/" separators). A
// path with a line break or a backslash is escaped as those tools do: the
// line starts with "\" and the path has "\\" for a backslash and "\n" for
// a line break. Files without a digest (unreadable, vanished, changed while
// read) are left out: the listing marks them.

#include <string>

#include "files/file_digests.h"
#include "files/file_tree.h"

namespace brevano {

// The lines of every file of tree with a digest, in the tree's order.
std::string sums_text(const kkfile_tree& tree, const file_digests& digests);

// Writes text as the file at path (the system's form), replacing it: false
// when it cannot be written.
bool write_sums_file(const std::string& path, const std::string& text);

}  // namespace brevano
