/*
 * Checks temporary names and drives a replacing_file through its life: create makes the temporary
 * beside the final name, then either commit, or close followed by put_in_place, moves it over the
 * final name, and discard removes whatever temporary is left. temp_name_ stays set exactly while a
 * temporary file may exist, and every path that gives up ends in discard.
 */
#include "files/replacing_file.h"

#include <cctype>

namespace brevano {

// The length test is "." + base + "." + 12 digits + "~" = n + 15, so for base "a.txt" only a
// 20-character name can match, with its hex digits at indexes 7 to 18.
bool is_temporary_of(const std::string& name, const std::string& base) {
    const std::size_t n = base.size();
    if (name.size() != n + 15 || name[0] != '.' || name.compare(1, n, base) != 0 || name[n + 1] != '.' ||
        name.back() != '~')
        return false;
    for (std::size_t i = n + 2; i < n + 14; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool replacing_file::create() {
    // An earlier temporary is removed first, so calling create twice leaves no stray file behind.
    discard();
    handle_ = os::create_beside(folder_, name_, temp_name_);
    return handle_ != invalid_file_handle;
}

bool replacing_file::commit(bool replace) {
    if (handle_ == invalid_file_handle) return false;
    // a close can report a write that failed late (a full disk, a network
    // file system)
    bool closed = close_file(handle_);
    // Reset before any discard, so discard never closes the same handle a second time.
    handle_ = invalid_file_handle;
    // A failed close skips the rename, so a file whose last writes may be lost never takes the
    // final name.
    if (closed && os::rename_at(folder_, temp_name_, name_, replace)) {
        temp_name_.clear();
        return true;
    }
    discard();
    return false;
}

bool replacing_file::close(os::file_identity& written) {
    if (handle_ == invalid_file_handle) return false;
    bool closed = close_file(handle_);
    handle_ = invalid_file_handle;
    // The identity is taken by name after closing, and only a plain file counts as written.
    if (closed && os::identify_at(folder_, temp_name_, written) == os::entry_kind::file) return true;
    discard();
    return false;
}

os::replace_outcome replacing_file::put_in_place(const os::file_identity* expected) {
    if (temp_name_.empty()) return os::replace_outcome::failed;
    const os::replace_outcome done = os::replace_checked_at(folder_, temp_name_, name_, expected);
    // the file found stays under the temporary name when it could not go back
    if (done == os::replace_outcome::replaced || done == os::replace_outcome::kept_both) temp_name_.clear();
    discard();
    return done;
}

void replacing_file::discard() {
    if (handle_ != invalid_file_handle) close_file(handle_);
    handle_ = invalid_file_handle;
    if (!temp_name_.empty()) os::delete_at(folder_, temp_name_);
    temp_name_.clear();
}

}  // namespace brevano
