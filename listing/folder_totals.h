#pragma once

// The totals of a folder's subtree: what a listing shows below it (after
// the filters), whether or not the listing itself goes down there.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "files/file_tree.h"
#include "platform/folder_access.h"

namespace brevano {

struct subtree_totals {
    std::uint64_t size = 0;    // bytes of the files below
    std::int64_t files = 0;    // files below, at any depth
    std::int64_t folders = 0;  // folders below, at any depth

    // Adds an entry below (a file, or a folder with its own totals).
    void add_entry(const kkfile_node& n, const subtree_totals* below) {
        if (!n.is_folder) {
            size += n.size;
            ++files;
            return;
        }
        ++folders;
        if (below) add_subtree(*below);
    }

    // Adds what lies below a folder already counted.
    void add_subtree(const subtree_totals& below) {
        size += below.size;
        files += below.files;
        folders += below.folders;
    }
};

// Totals by the folder's path below the measured folder: its names joined
// by "/" ("" for the measured folder itself).
using folder_totals = std::unordered_map<std::string, subtree_totals>;

// Reads one folder level, filtered, into an empty tree; false when the
// folder cannot be read. The path is the folder's below the measured one
// (as folder_totals keys it).
using level_reader = std::function<bool(os::folder_handle, const std::string& path, kkfile_tree&)>;

// Measures the walk's current folder and every folder below it that a walk
// goes into (not through links), reading each level with read, into out. A
// folder that cannot be entered or read counts with nothing below it. The
// walk ends where it started; false when a folder moved away meanwhile or
// stop said so (the totals then are of what was read).
bool measure_folders(os::folder_walk& walk, const level_reader& read, const std::function<bool()>& stop,
                     folder_totals& out);

}  // namespace brevano
