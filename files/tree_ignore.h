#pragma once

// The ignore rules of one listing: a file of the user's, applied from the
// top of the source, and with git's rules the ignore files along a folder
// tree (each folder's .gitignore, and a repository's .git/info/exclude),
// read once each, when the walk first reads that folder.

#include <map>
#include <mutex>
#include <string>

#include "files/ignore_rules.h"
#include "platform/folder_access.h"

namespace brevano {

class kkfile_node;
class kkfile_tree;

// Reads the ignore file at path (as the user named it, "/" or "\"
// separators) into out: false when it cannot be read.
bool read_ignore_file(const std::string& path, ignore_patterns& out);

// The names from the tree's top down to node, joined by "/", as ignore
// rules match them.
std::string path_below_top(const kkfile_node& node);

class tree_ignore {
public:
    // exclude_from may be null (no file of the user's); it must outlive this.
    tree_ignore(bool use_gitignore, const ignore_patterns* exclude_from);

    bool active() const { return use_gitignore_ || exclude_from_; }
    // Removes what the rules ignore from level, the entries of one folder
    // read through folder, whose path below the top is path (names joined by
    // "/", "" for the top). Its ancestors' levels come first, as a walk
    // reads them, so that their ignore files are known: an ignored folder
    // is removed here and never read.
    void prune_level(kkfile_tree& level, os::folder_handle folder, const std::string& path);
    // Removes from a whole tree (an archive's members) what the user's file
    // ignores; ignore files among the members are not read.
    void prune_tree(kkfile_tree& tree) const;

private:
    // The ignore files of one folder.
    struct folder_files {
        ignore_patterns gitignore;
        ignore_patterns info_exclude;
    };
    const folder_files& files_of(os::folder_handle folder, const std::string& path);

    bool use_gitignore_;
    const ignore_patterns* exclude_from_;
    std::mutex mutex_;  // the readers of a walk may run beside another's
    std::map<std::string, folder_files> folders_;
};

}  // namespace brevano
