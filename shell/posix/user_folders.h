#pragma once

// The user's folders as the XDG base-directory and user-directory
// conventions name them. Paths are native, without a trailing "/"; empty when
// no home folder is known.

#include <string>

namespace brevano {
namespace posix {

std::string home_folder();
// $XDG_CONFIG_HOME, or ~/.config.
std::string config_home();
// $XDG_DATA_HOME, or ~/.local/share.
std::string data_home();

// The user folder of kind ("DESKTOP", "DOCUMENTS", ...): the XDG_<kind>_DIR
// line of user-dirs.dirs in the configuration folder, else the variable of
// that name in the environment. The file is read as data, never run: only a
// leading $HOME is expanded. False when neither names it.
bool user_folder(const std::string& kind, std::string& out);

// Creates path and every missing folder above it, new ones private to the
// user (0700). True when path is a folder afterwards.
bool make_private_folders(const std::string& path);

}  // namespace posix
}  // namespace brevano
