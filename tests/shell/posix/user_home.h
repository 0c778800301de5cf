#pragma once

// A home folder of its own for one test: HOME and the XDG folders point
// into a scratch folder, so that the registry file, shortcuts and user
// folders a test makes never reach the real ones.

#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace test {

class user_home {
public:
    user_home()
        : home_("HOME", scratch_.path("home").c_str()),
          config_("XDG_CONFIG_HOME", scratch_.path("home/.config").c_str()),
          data_("XDG_DATA_HOME", scratch_.path("home/.local/share").c_str()) {
        scratch_.folder("home");
    }

    const test::temp_folder& folder() const { return scratch_; }
    std::string path(const std::string& rel = "") const { return scratch_.path(rel.empty() ? "home" : "home/" + rel); }
    std::string registry_file() const { return path(".config/brevano/registry.txt"); }

private:
    test::temp_folder scratch_;
    test::scoped_environment home_;
    test::scoped_environment config_;
    test::scoped_environment data_;
};

}  // namespace test
}  // namespace brevano
