#pragma once

#include <functional>

#include "files/file_tree.h"
#include "platform/folder_access.h"

namespace brevano {

// Which entries of a folder a scan keeps.
using entry_filter = std::function<bool(const os::entry_info&)>;

// As scan_folder for a folder that is already open: the entries are reached
// through the folder itself, so their names are taken as they are, and the
// current folder is left alone. Entries that keep rejects are left out (all
// are kept when it is empty). False, with the tree unchanged, when the folder
// cannot be read.
bool scan_open_folder(os::folder_handle folder, kkfile_tree& tree, const entry_filter& keep = {});

}  // namespace brevano
