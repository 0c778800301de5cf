#pragma once

// The site form: one page per folder of the source, written into a folder
// of the site's own (never into the source), through the style's template
// as the per-folder listings are, with their title, trail, parent link and
// subfolder links. Files link into the source (the way there from each
// page, or under the base URL); folders link to their pages.
//
// A folder's page is written once its rows are known, after the folders
// below it (whose totals it shows): the walk holds the entries of the
// folders from the top down to the one it is in, never the whole tree. A
// folder of more rows than a page holds goes on over numbered pages. Which
// file each page is, and what a run may replace or remove, is kept in the
// site's record (site_record.h); page names: site_page_names.h.

#include <string>
#include <vector>

#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/build_watcher.h"
#include "listing/listing_parameters.h"

namespace brevano {

class row_lookups;

// Writes the site of the folder p.path (absolute, in the build's form) or
// of the archive, file list or remote source read into tree (empty for a
// folder source) into p.site_folder. The pages that could not be written, and the folders that
// could not be read, go to skipped, each with its reason; a failure of the
// whole site leaves its cause in failure.
[[nodiscard]] build_result build_site(listing_parameters& p, kkfile_tree& archive_tree, const build_watcher& watch,
                                      row_lookups& lookups, std::vector<std::string>& skipped,
                                      build_outcome& failure);

}  // namespace brevano
