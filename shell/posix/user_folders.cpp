/*
 * Finds the user's home, configuration and data folders and the XDG user folders, and creates
 * chains of private folders. home_folder takes $HOME and falls back to the password entry of the
 * real user. config_home, data_home and the $HOME expansion in user-dirs.dirs values all build on
 * it, so an unknown home leaves them empty unless their own variable is set. user_folder prefers
 * the file under config_home to the environment variable of the same name.
 */
#include "shell/posix/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace brevano {
namespace posix {
namespace {

// The variable's value when it is an absolute path; relative values are
// to be ignored by the conventions.
bool absolute_variable(const char* name, std::string& out) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values are all refused, since value[0] is then NUL or not '/'.
    if (!value || value[0] != '/') return false;
    out = value;
    return true;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The quoted value of one user-dirs.dirs line, KEY="value": a leading $HOME
// becomes the home folder, a backslash takes the next byte as it is.
bool parse_user_dirs_value(const std::string& quoted, std::string& out) {
    if (quoted.size() < 2 || quoted.front() != '"') return false;
    std::string::size_type i = 1;
    std::string value;
    static const std::string home_variable = "$HOME";
    const std::string::size_type after = i + home_variable.size();
    // $HOME counts only when "/" or the closing quote follows it: "$HOME/Desktop" gives the home
    // folder plus "/Desktop", while "$HOMER/x" is not expanded and then fails the absolute-path
    // test.
    if (quoted.compare(i, home_variable.size(), home_variable) == 0 && after < quoted.size() &&
        (quoted[after] == '/' || quoted[after] == '"')) {
        value = home_folder();
        if (value.empty()) return false;
        i += home_variable.size();
    } else if (quoted[i] != '/') {
        return false;
    }
    for (; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') {
            out = without_trailing_slashes(value);
            return true;
        }
        // A backslash in the last position has no byte after it and is kept itself.
        if (c == '\\' && i + 1 < quoted.size()) c = quoted[++i];
        value += c;
    }
    return false;  // no closing quote
}

}  // namespace

std::string home_folder() {
    std::string home;
    if (absolute_variable("HOME", home)) return without_trailing_slashes(home);
    const struct passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return without_trailing_slashes(entry->pw_dir);
    return "";
}

std::string config_home() {
    std::string folder;
    if (absolute_variable("XDG_CONFIG_HOME", folder)) return without_trailing_slashes(folder);
    folder = home_folder();
    return folder.empty() ? folder : folder + "/.config";
}

std::string data_home() {
    std::string folder;
    if (absolute_variable("XDG_DATA_HOME", folder)) return without_trailing_slashes(folder);
    folder = home_folder();
    return folder.empty() ? folder : folder + "/.local/share";
}

bool user_folder(const std::string& kind, std::string& out) {
    const std::string key = "XDG_" + kind + "_DIR";
    const std::string config = config_home();
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        std::string found;
        bool have = false;
        // The last line for the key counts, as when a shell reads the file.
        while (std::getline(in, line)) {
            std::string::size_type start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            // The key must be followed directly by "=", so "XDG_DESKTOP_DIR =" and longer keys
            // sharing its prefix are passed over.
            if (line.compare(start, key.size(), key) != 0 || line.compare(start + key.size(), 1, "=") != 0)
                continue;
            std::string value;
            // A line whose value cannot be parsed leaves the value of an earlier line in place.
            if (parse_user_dirs_value(line.substr(start + key.size() + 1), value)) {
                found = value;
                have = true;
            }
        }
        if (have && !found.empty()) {
            out = found;
            return true;
        }
    }
    std::string value;
    if (absolute_variable(key.c_str(), value)) {
        out = without_trailing_slashes(value);
        return true;
    }
    return false;
}

bool make_private_folders(const std::string& path) {
    struct stat info;
    if (path.empty()) return false;
    // An existing path answers at once, and an existing file that is not a folder fails.
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string::size_type slash = path.find_last_of('/');
    // Parents are made first; for "/x" the slash is at 0, so the root itself is never created.
    if (slash != std::string::npos && slash > 0 && !make_private_folders(path.substr(0, slash))) return false;
    // EEXIST covers a folder made by someone else since the stat above, and the second stat checks
    // what is there. Folders that already existed keep their mode.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return false;
}

}  // namespace posix
}  // namespace brevano
