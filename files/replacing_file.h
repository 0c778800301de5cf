#pragma once

// A file written under a temporary name beside its final one and renamed
// into place only once it is complete and closed, so that a failed write
// never leaves a cut file under the final name, and whatever had that name
// before stays whole.

#include <string>

#include "files/file_io.h"
#include "platform/folder_access.h"

namespace brevano {

// Whether name is a temporary file made for base ("." + base + "." + 12 hex
// digits + "~", see os::create_beside).
bool is_temporary_of(const std::string& name, const std::string& base);

class replacing_file {
public:
    // The file will be name inside folder (not owned: it must stay open
    // until commit or discard).
    replacing_file(os::folder_handle folder, std::string name)
        : folder_(folder), name_(std::move(name)) {}
    ~replacing_file() { discard(); }
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;

    // Creates the temporary file; false when the folder takes no new file.
    bool create();
    file_handle handle() const { return handle_; }
    // Closes the file and gives it the final name: over an existing file
    // with replace, only where the name is free without. False, with the
    // temporary file removed, when closing or renaming fails.
    bool commit(bool replace);
    // The two halves of a commit that checks what it replaces: close, which
    // gives the complete file's identity (false, with the temporary file
    // removed, when closing fails), then put_in_place, over the file expected
    // under the name (a free name when null; see os::replace_checked_at).
    // Unless replaced, the temporary file is removed, and the file found
    // under the name stays.
    bool close(os::file_identity& written);
    os::replace_outcome put_in_place(const os::file_identity* expected);
    // Closes and removes the temporary file, if there is one.
    void discard();

private:
    os::folder_handle folder_;
    std::string name_;
    std::string temp_name_;
    file_handle handle_ = invalid_file_handle;
};

}  // namespace brevano
