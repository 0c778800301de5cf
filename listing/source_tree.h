#pragma once

// The steps of a build that a listing of several sources takes one source
// at a time (build_listing.cpp holds them; merged_listing.cpp puts them
// together).

#include <string>
#include <vector>

#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/build_watcher.h"
#include "listing/listing_parameters.h"
#include "listing/merged_sources.h"

namespace brevano {

class row_lookups;

// Reads the source p names (p.source, p.path) whole into tree, as its
// listing in one file would: filtered, the output file p.save (absolute)
// left out, the folders that cannot be read reported to skipped and counted
// in failures. Gives where its entries are linked in place. A failure to
// read the source leaves its cause in read.
build_result read_source_tree(listing_parameters& p, const build_watcher& watch, std::vector<std::string>& skipped,
                              kkfile_tree& tree, source_place& place, build_outcome& read, int& failures);

// Writes tree as the single listing p names (its output absolute).
build_result write_single_listing(kkfile_tree& tree, const listing_parameters& p, const build_watcher& watch,
                                  row_lookups& lookups, std::vector<std::string>& skipped);

// The listing of several sources (p.sources), each a top-level folder of
// the one tree: in one file or a site. The first source that cannot be
// read stops it, nothing written, its cause in read.
build_result build_merged(listing_parameters& p, const build_watcher& watch, row_lookups& lookups,
                          std::vector<std::string>& skipped, build_outcome& read);

}  // namespace brevano
