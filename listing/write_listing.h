#pragma once

#include <string>

#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"
#include "platform/folder_access.h"

namespace brevano {

// Where a listing is written: a file name inside an open folder.
struct output_place {
    os::folder_handle folder = os::invalid_folder;  // not owned
    std::string name;
    // One listing per folder: a file already under the name is replaced only
    // when the folder's listing record says an earlier listing wrote it.
    bool per_folder = false;
};

// The second half of a build: turns the ordered tree into the template
// variables, runs the template p.data_folder\p.template_name over them and
// writes its output to place, whole or not at all (a temporary file beside
// it, renamed into place once complete: a failed build leaves the earlier
// file as it was). Gives build_ok or the failure's code. The tree is emptied
// once the output is written.
[[nodiscard]] build_result write_listing(kkfile_tree& tree, const listing_parameters& p,
                                         const output_place& place);

// Whether a template name names a file of the data folder itself: no folder
// part and no way out of it.
bool is_plain_template_name(const kkval& name);

}  // namespace brevano
