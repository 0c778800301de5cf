#pragma once

#include "core/kkval.h"
#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Reads an archive source into tree, as the build does: the kind comes from
// the last extension of the path, or from the file's first bytes when the
// name tells none; a compressed tar is decoded with the memory limit of p,
// and what its data did wrong goes to p.archive_problem. build_ok, or the
// failure's code; the tree is neither counted nor filtered.
build_result read_archive(const kkval& path, kkfile_tree& tree, const listing_parameters& p);

}  // namespace brevano
