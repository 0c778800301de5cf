#include "listing/folder_totals.h"

#include <vector>

namespace brevano {

namespace {

struct measure {
    os::folder_walk& walk;
    const level_reader& read;
    const std::function<bool()>& stop;
    folder_totals& out;
    bool whole = true;

    // The totals of the walk's current folder, known by path; each level's
    // tree is let go before its subfolders are read, so a deep tree holds
    // one name list per level.
    subtree_totals folder(const std::string& path) {
        subtree_totals totals;
        std::vector<std::string> subfolders;
        {
            kkfile_tree level;
            if (!read(walk.current(), path, level)) return out[path] = totals;
            for (const kkfile_node* n = level.first(); n; n = n->next()) {
                if (n->is_folder && !n->is_folder_link()) {
                    subfolders.emplace_back(n->name.view());
                    ++totals.folders;
                } else {
                    totals.add_entry(*n, nullptr);
                }
            }
        }
        for (const std::string& name : subfolders) {
            if (!whole || stop()) {
                whole = false;
                break;
            }
            if (!walk.enter(name)) continue;
            const std::string below = path.empty() ? name : path + "/" + name;
            totals.add_subtree(folder(below));
            if (!walk.leave()) whole = false;
        }
        return out[path] = totals;
    }
};

}  // namespace

bool measure_folders(os::folder_walk& walk, const level_reader& read, const std::function<bool()>& stop,
                     folder_totals& out) {
    measure m{walk, read, stop, out};
    m.folder("");
    return m.whole;
}

}  // namespace brevano
