#pragma once

#include <string_view>

#include "files/source_status.h"

namespace brevano {

class kkval;
class kkfile_tree;
class member_digests;

// Empties tree and fills it with the entries of the zip archive at path, in
// the folders their paths name (see attach_member): an entry whose name ends
// in "/" is a folder, every other one a file, an empty one too. An archive
// of no entries is an empty tree. Times are the extended-timestamp field's
// where an entry has one, else its MS-DOS date as local time; names are the
// Info-ZIP Unicode path field's where it matches the stored name. Answers
// read, not_zip or zip_damaged (an entry that cannot be read); in the last
// case the entries read until then stay in the tree. With digests, every
// file entry is inflated once the directory is read and gets the digest of
// its extracted data, or a mark (an entry whose data fails its check sum or
// cannot be inflated is marked damaged, and the others go on); without,
// no entry's data is read.
[[nodiscard]] source_status read_zip(const kkval& path, kkfile_tree& tree, member_digests* digests = nullptr);

// The same for an archive whose bytes are in memory, read in place.
[[nodiscard]] source_status read_zip_bytes(std::string_view bytes, kkfile_tree& tree);

class ranged_zip_io;

// The same for an archive whose bytes are fetched by range as they are
// read (a zip on a web server): only its end records and directory.
[[nodiscard]] source_status read_zip_ranged(ranged_zip_io& io, kkfile_tree& tree);

}  // namespace brevano
