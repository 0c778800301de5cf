/*
 * Reads the entries of one folder and appends them to a kkfile_tree as top-level nodes, folders
 * ahead of files. scan_folder first makes the folder current and reads it with a name pattern.
 * scan_open_folder reads through a handle that is already open and can drop entries by a filter.
 * Both hand the entries to add_entries, which makes and links the nodes.
 */
#include "files/folder_scan.h"

#include "platform/os_calls.h"
#include "files/process_folders.h"
#include "files/value_text.h"

#include <vector>

namespace brevano {

namespace {

// Folders first, then files, each in the order the system gave them.
void add_entries(std::vector<os::entry_info>& entries, kkfile_tree& tree, const entry_filter& keep) {
    // Room is reserved from every entry before the filter runs, so a filtered scan may hold room
    // it never uses.
    std::size_t name_bytes = 0;
    for (const os::entry_info& e : entries) name_bytes += e.name.size();
    tree.reserve(entries.size(), name_bytes);
    std::vector<kkfile_node*> files;
    for (os::entry_info& e : entries) {
        if (keep && !keep(e)) continue;
        kkfile_node* node = tree.make_node(e.name);
        node->is_folder = e.is_folder ? 1 : 0;
        node->size = e.is_folder ? 0 : e.size;
        node->time = e.time;
        node->attributes = e.attributes;
        if (e.is_folder)
            tree.append_top_level(node);
        else
            files.push_back(node);
    }
    // Files were held back so that they follow every folder in the tree's order.
    for (kkfile_node* node : files) tree.append_top_level(node);
}

}  // namespace

bool scan_folder(const kkval& folder, kkfile_tree& tree, const kkval& pattern) {
    kkval target = folder;
    if (!set_current_directory(target)) return false;
    std::vector<os::entry_info> entries;
    // A folder that can be entered but not read counts as empty.
    os::read_folder(".", text_of(pattern), entries);
    add_entries(entries, tree, {});
    return true;
}

bool scan_open_folder(os::folder_handle folder, kkfile_tree& tree, const entry_filter& keep) {
    std::vector<os::entry_info> entries;
    if (!os::read_folder(folder, entries)) return false;
    add_entries(entries, tree, keep);
    return true;
}

}  // namespace brevano
