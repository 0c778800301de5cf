#pragma once

// The uninstaller's work, apart from any window: read what setup recorded,
// then take away exactly what setup made.

#include <string>
#include <vector>

#include "setup/install_system.h"

namespace brevano {

// What setup recorded of one installation.
struct installation_record {
    std::string inst_dir;  // ending in "\"
    std::string icon_dir;  // the Start-menu group, or empty
    std::string desktop_icon;
    std::vector<std::string> files;    // relative to inst_dir
    std::vector<std::string> folders;  // made on the way to inst_dir, outermost first
};

// False when there is no installation to remove.
bool read_installation(install_system& system, installation_record& out);

struct removal_outcome {
    std::vector<std::string> deleted;  // files, shortcuts and folders taken away
    std::vector<std::string> at_restart;  // the running uninstaller and its folder, gone at the next start
    std::vector<std::string> failed;  // what setup made that could not be deleted
    bool done() const { return failed.empty(); }
};

// Deletes the installation's files and shortcuts, then its folders where
// they are empty, and, when every file went, the registry values and keys
// that setup created (so that a failed removal can be run again). running
// is the uninstaller's own path: that file, and the folder it is in, are
// handed to the system to delete when it next starts if they cannot go now.
removal_outcome remove_installation(install_system& system, const installation_record& record,
                                    const std::string& running);

}  // namespace brevano
