#pragma once

#include "listing/build_result.h"
#include "listing/build_watcher.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Makes one listing: reads the source (a folder, or a tar, gzip-compressed
// tar or zip archive) into a file tree, recursing into folders when asked
// (one output file for the tree, or one per folder under the bare output
// file name), filters, splits names from extensions, orders, and writes the
// output through the template. Gives its outcome: the code, and for a
// failure what it concerns and the system's reason.
//
// What happens meanwhile goes to watch: the progress (and a request to
// stop), the folders skipped, the last steps of writing.
//
// A folder source becomes the process's current folder and stays so: only
// one build may run at a time.
[[nodiscard]] build_outcome build_listing(listing_parameters p, const build_watcher& watch = {});

// Writes the single listing of a tree made by the caller (a listing of
// changes) as a listing of p.path would be written: the output placed, the
// links made to lead into p.path when it is a folder on this disk
// (links_to_source), the tree ordered as p says.
[[nodiscard]] build_outcome write_tree_listing(kkfile_tree& tree, listing_parameters p, bool links_to_source,
                                               const build_watcher& watch = {});

}  // namespace brevano
