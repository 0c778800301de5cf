#pragma once

#include "core/kkval.h"
#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Reads a file list source (p.path, "-" for standard input) into tree in the
// form p names, as the build does: build_ok with the bad lines skipped, or
// build_list_failed with the file and line at fault and the cause, or
// build_archive_too_deep for a path below more folders than a listing takes.
// The tree is neither counted nor filtered.
build_outcome read_list_source(kkfile_tree& tree, const listing_parameters& p);

}  // namespace brevano
