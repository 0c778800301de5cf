/*
 * Walks a tree holding only two folder handles, current_ and parent_, plus a stack of identities
 * of every folder above current_. enter pushes the identity of the current folder and shifts the
 * handles down; leave reopens the grandparent through open_parent and checks it against the stack
 * before shifting up. current_known_ caches the current folder's identity.
 */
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
    current_known_ = false;
    current_ = open_folder(path);
    return current_ != invalid_folder;
}

bool folder_walk::enter(const std::string& name) {
    folder_handle child = open_subfolder(current_, name);
    if (child == invalid_folder) return false;
    // asked once for all the subfolders entered from here
    if (!current_known_ && !identify_folder(current_, current_identity_)) {
        // The child is closed so a failed enter leaves the walk where it was.
        close_folder(child);
        return false;
    }
    parents_.push_back(current_identity_);
    // The old parent is closed here, so no more than two folders are open at once.
    close_folder(parent_);
    parent_ = current_;
    current_ = child;
    current_known_ = false;
    return true;
}

bool folder_walk::leave() {
    if (parents_.empty()) return false;
    folder_handle grandparent = invalid_folder;
    // One level deep, the top's parent is never held, so grandparent stays invalid.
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
    // The stack supplies the identity, so the next enter need not ask for it.
    current_identity_ = parents_.back();
    current_known_ = true;
    parents_.pop_back();
    return true;
}

}  // namespace os
}  // namespace brevano
