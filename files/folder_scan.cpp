#include "files/file_tree.h"

#include "platform/os_calls.h"
#include "files/process_folders.h"
#include "files/value_text.h"

#include <vector>

namespace brevano {

bool scan_folder(const kkval& folder, kkfile_tree& tree, const kkval& pattern) {
    kkval target = folder;
    if (!set_current_directory(target)) return false;
    std::vector<os::entry_info> entries;
    // A folder that can be entered but not read counts as empty.
    os::read_folder(".", text_of(pattern), entries);
    std::vector<kkfile_node*> files;
    for (os::entry_info& e : entries) {
        kkfile_node* node = new kkfile_node;
        set_text(node->name, e.name);
        node->is_folder = e.is_folder ? 1 : 0;
        node->size = e.is_folder ? 0 : e.size;
        node->time = static_cast<std::int32_t>(e.time);
        node->attributes = e.attributes;
        if (e.is_folder)
            tree.append_top_level(node);
        else
            files.push_back(node);
    }
    for (kkfile_node* node : files) tree.append_top_level(node);
    return true;
}

}  // namespace brevano
