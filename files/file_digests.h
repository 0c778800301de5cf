#pragma once

// The digests of the files of a tree, read from the disk on every core: each
// file is read whole and its digest kept under its node. A file that cannot
// be opened, that vanished, or whose size or time changed while it was read
// gets a mark in place of a digest, and the others go on.

#include <cstdint>
#include <string>
#include <functional>
#include <optional>
#include <unordered_map>

#include "files/file_tree.h"
#include "platform/content_digest.h"

namespace brevano {

// What became of one file's digest. An archive member may also be damaged
// (its data fails the archive's own check, or ends early), stored without
// data (a link, a device: what extraction makes of it is not in the
// archive), sparse (stored without its holes), encrypted, or compressed in
// a way this program cannot undo.
enum class digest_outcome { digest, unreadable, vanished, changed, damaged, no_data, sparse, encrypted, unsupported };

// Whether a file's mark tells of a failure (the file or member could not be
// read as it should) rather than of a kind of member that has no digest.
bool digest_failed(digest_outcome outcome);

struct file_digest {
    digest_outcome outcome = digest_outcome::unreadable;
    std::string hex;  // for a digest
};

using file_digests = std::unordered_map<const kkfile_node*, file_digest>;

// The kind named (sha256, sha1, md5, in any case); none for any other name.
std::optional<os::digest_kind> digest_kind_named(const std::string& name);
// The name of a kind, as digest_kind_named takes it: sha256, sha1, md5.
const char* digest_kind_name(os::digest_kind kind);
// The name users expect of a file of such digests: SHA256SUMS, SHA1SUMS,
// MD5SUMS.
const char* sums_file_name(os::digest_kind kind);

// The text a listing shows for a file's digest: the hexadecimal digest, or
// a mark in parentheses that no digest can be taken for.
std::string digest_text(const file_digest& d);

// The digest of the file at path (the system's form) as the listing found
// it: size and time as read when it was listed.
file_digest digest_of_file(const std::string& path, os::digest_kind kind, std::uint64_t size, std::int64_t time);

// The digests of every file of tree (not folders, not links to folders),
// each below folder (the system's form, ending in "\"), the nodes' names
// joined by "\" below it. Spread over the machine's cores; returns when all
// are done, or early when stop says so (the rest then left out). The files
// that known holds a digest of are taken from there, not read.
file_digests digest_tree_files(const kkfile_tree& tree, const std::string& folder, os::digest_kind kind,
                               const std::function<bool()>& stop = {}, const file_digests* known = nullptr);

}  // namespace brevano
