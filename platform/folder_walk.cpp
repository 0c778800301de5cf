#include "platform/folder_access.h"

namespace brevano {
namespace os {

folder_walk::~folder_walk() { close_folder(current_); }

bool folder_walk::start(const std::string& path) {
    close_folder(current_);
    parents_.clear();
    current_ = open_folder(path);
    return current_ != invalid_folder;
}

bool folder_walk::enter(const std::string& name) {
    folder_handle child = open_subfolder(current_, name);
    if (child == invalid_folder) return false;
    file_identity here;
    if (!identify_folder(current_, here)) {
        close_folder(child);
        return false;
    }
    parents_.push_back(here);
    close_folder(current_);
    current_ = child;
    return true;
}

bool folder_walk::leave() {
    if (parents_.empty()) return false;
    folder_handle parent = open_parent(current_);
    file_identity found;
    if (parent == invalid_folder || !identify_folder(parent, found) || !found.same_file(parents_.back())) {
        close_folder(parent);
        return false;
    }
    close_folder(current_);
    current_ = parent;
    parents_.pop_back();
    return true;
}

}  // namespace os
}  // namespace brevano
