#include "shell/special_folders.h"

#include <string>

#include "shell/posix/user_folders.h"

namespace brevano {
namespace {

// The folders are the user's own: the machine-wide ones (/usr/share,
// /opt) belong to the package manager here, and the installer runs as the
// user who installs.
bool answer(const std::string& folder, const char* below, kkval& out) {
    out = folder.empty() ? "" : (folder + below).c_str();
    return !folder.empty();
}

}  // namespace

bool programs_folder(kkval& out) { return answer(posix::data_home(), "/applications", out); }

bool desktop_folder(kkval& out) {
    std::string folder;
    if (posix::user_folder("DESKTOP", folder)) return answer(folder, "", out);
    return answer(posix::home_folder(), "/Desktop", out);
}

bool program_files_folder(kkval& out) { return answer(posix::data_home(), "", out); }

}  // namespace brevano
