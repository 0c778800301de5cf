#pragma once

// A home folder of its own for one test: HOME and the XDG folders point
// into a scratch folder, so that the registry file, shortcuts and user
// folders a test makes never reach the real ones.

#include <string>

#include "tests/files/scoped_environment.h"
#include "tests/files/scratch_folder.h"

namespace brevano {
namespace testing_platform {

class user_home {
public:
    user_home()
        : home_("HOME", scratch_.path("home").c_str()),
          config_("XDG_CONFIG_HOME", scratch_.path("home/.config").c_str()),
          data_("XDG_DATA_HOME", scratch_.path("home/.local/share").c_str()) {
        scratch_.folder("home");
    }

    const testing_files::scratch_folder& folder() const { return scratch_; }
    std::string path(const std::string& rel = "") const { return scratch_.path(rel.empty() ? "home" : "home/" + rel); }
    std::string registry_file() const { return path(".config/brevano/registry.txt"); }

private:
    testing_files::scratch_folder scratch_;
    testing_files::scoped_environment home_;
    testing_files::scoped_environment config_;
    testing_files::scoped_environment data_;
};

}  // namespace testing_platform
}  // namespace brevano
