#include "platform/folder_access.h"

namespace brevano {
namespace os {

folder_walk::~folder_walk() {
    close_folder(current_);
    close_folder(parent_);
}

bool folder_walk::start(const std::string& path) {
    close_folder(current_);
    close_folder(parent_);
    parent_ = invalid_folder;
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
    close_folder(parent_);
    parent_ = current_;
    current_ = child;
    return true;
}

bool folder_walk::leave() {
    if (parents_.empty()) return false;
    folder_handle grandparent = invalid_folder;
    if (parents_.size() > 1) {
        grandparent = open_parent(parent_);
        file_identity found;
        if (grandparent == invalid_folder || !identify_folder(grandparent, found) ||
            !found.same_file(parents_[parents_.size() - 2])) {
            close_folder(grandparent);
            return false;
        }
    }
    close_folder(current_);
    current_ = parent_;
    parent_ = grandparent;
    parents_.pop_back();
    return true;
}

}  // namespace os
}  // namespace brevano
