#pragma once

#include <functional>
#include <memory>

#include "files/source_status.h"

namespace brevano {

class kkval;
class kkfile_tree;
class member_digests;

// Empties tree and fills it with the members of the tar file at path, each
// under the folders its path names (made where the archive stores none, and
// one node for a folder however often it is named; see attach_member).
// Answers read, not_tar (the file cannot be opened, ends inside a header or
// a member's data, or has a header whose checksum does not match) or
// unreadable (a read of the file failed); on failure the members read until
// then stay in the tree. With digests, each file member's digest is taken
// from its data as it passes (its data is then read, not passed over); a
// member whose data the archive cuts short is marked damaged.
[[nodiscard]] source_status read_tar(const kkval& path, kkfile_tree& tree, member_digests* digests = nullptr);

class stream_decoder;

// As read_tar for a compressed tar (gzip, bzip2, xz, zstd alike), decoded by
// decoder (with the memory limit it was given) as it is read: no copy of the
// tar is ever made. The data is decoded to its end, past the tar's end, so
// that every check of the format counts; data damaged or cut short anywhere
// fails the read (damaged, with the byte where that showed), since what came
// before it cannot be trusted to be whole. Answers read, not_tar, not_packed
// (not data of the decoder's format, or the file cannot be opened),
// unreadable, unavailable (a null decoder: this build has none), damaged or
// memory_limit (with what the data asked for where the format tells).
// With digests, as read_tar takes them.
[[nodiscard]] source_status read_compressed_tar(const kkval& path, kkfile_tree& tree,
                                                std::unique_ptr<stream_decoder> decoder,
                                                member_digests* digests = nullptr);

// Reads up to n bytes of an archive into buffer: the count, 0 at its end,
// read_failed when a read failed.
using tar_byte_source = std::function<int(char* buffer, int n)>;

// As read_tar and read_compressed_tar for an archive that comes as a stream
// (from a web server): read once, front to back. The answers name no path;
// an unreadable one leaves the cause to the source.
[[nodiscard]] source_code read_tar_from(const tar_byte_source& read, kkfile_tree& tree);
[[nodiscard]] source_status read_compressed_tar_from(const tar_byte_source& read, kkfile_tree& tree,
                                                     std::unique_ptr<stream_decoder> decoder,
                                                     member_digests* digests = nullptr);

}  // namespace brevano
