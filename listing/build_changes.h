#pragma once

#include "listing/build_result.h"
#include "listing/build_watcher.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Makes a listing of what changed from p.changes_from (OLD) to p.path
// (NEW), through p's template. Each side is a snapshot file or a live
// source (a folder or an archive, read as a listing of the whole tree
// would read it, with p's filters and digests). The runs of two snapshots
// are matched by label, a label on one side only giving entries all added
// or all removed; a side with one run (a live source has one) matches the
// other's one run whatever their labels. A side that cannot be read, or was
// read only in part, fails the build: what was not read would show as
// removed.
[[nodiscard]] build_outcome build_changes(listing_parameters p, const build_watcher& watch = {});

}  // namespace brevano
