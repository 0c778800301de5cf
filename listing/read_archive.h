#pragma once

#include "core/kkval.h"
#include "files/file_tree.h"
#include "files/member_digests.h"
#include "files/snapshot_tree.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"

namespace brevano {

// The most folders an archive member may lie below. Each row of a listing
// shows its folder's path, so a chain of folders makes a listing that grows
// with the square of its depth: one member 100,000 folders deep, 200 KB of
// archive, would make gigabytes. No system extracts a path nested this
// deep within its path length limit (4,096 bytes on Linux).
constexpr int archive_depth_limit = 512;

// Whether a node of the tree lies below more than levels folders.
bool nested_deeper_than(const kkfile_tree& tree, int levels);

// Reads an archive source into tree, as the build does: the kind comes from
// the last extension of the path, or from the file's first bytes when the
// name tells none; a compressed tar is decoded with the memory limit of p.
// The outcome is build_ok, or the failure's code with the reader's cause;
// the tree is neither counted nor filtered. An archive with a member below
// more than archive_depth_limit folders is refused. With digests, the
// readers take each file member's digest as they read it; a snapshot file's
// entries bring the digests it holds into stored (when not null).
build_outcome read_archive(const kkval& path, kkfile_tree& tree, const listing_parameters& p,
                           member_digests* digests = nullptr, stored_digests* stored = nullptr);

}  // namespace brevano
