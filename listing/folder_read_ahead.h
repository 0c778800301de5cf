#pragma once

// A run that writes one listing per folder spends about as long reading the
// folders (a system call for every entry) as writing their listings: the
// folders are read on a second thread, one level at a time, while the
// listings of those read before are written. What is read and written stays
// as in a walk that does both in turn: a folder's own listing never changes
// the entries of another folder that is read after it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/kkval.h"
#include "files/file_tree.h"
#include "listing/folder_totals.h"
#include "platform/folder_access.h"

namespace brevano {

// One folder as read: its entries, and the folder itself, open.
struct folder_level {
    kkval path;                // for reports
    std::vector<kkval> trail;  // the names of the folders from the top down to this one
    std::unique_ptr<kkfile_tree> entries;
    os::folder_handle folder = os::invalid_folder;  // closed with the level
    const kkfile_node* walked = nullptr;  // the folder in the tree the walk follows
    // each subfolder the walk went into: its entry here, its folder there
    std::vector<std::pair<const kkfile_node*, const kkfile_node*>> subfolders;
    // the totals of this folder's subtree and of each subfolder's
    folder_totals totals;
    std::size_t order = 0;  // where the walk read it, counted from 0

    folder_level() = default;
    folder_level(folder_level&& other) noexcept;
    folder_level& operator=(folder_level&& other) noexcept;
    ~folder_level();
};

using level_put = std::function<void(folder_level&&)>;

// Runs read on a second thread (here, when no thread can be had), handing
// every level it puts to take on this thread, in the order put; answers what
// read answers, once every level is taken. A few levels wait at most.
bool read_folders_ahead(const std::function<bool(const level_put& put)>& read,
                        const std::function<void(folder_level& level)>& take);

}  // namespace brevano
