/*
 * Locates the data folder by collecting candidate places in a fixed order and taking the first
 * whose styles.txt is a regular file. When none has it, the result falls back to kkdata in the
 * current folder with found left false. Every place looked at stays in looked_in. shipped_path
 * looks for a named file in the data folder, in the folder above it, and in doc/brevano beside
 * that folder. Filesystem errors are caught in an error_code and count as not found.
 */
#include "listing/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/environment.h"
#include "platform/program_path.h"

namespace brevano {

// Paths are UTF-8: u8path and u8string, which Windows' library does not
// take for granted of a narrow string.
namespace fs = std::filesystem;

data_folder_search find_data_folder() {
    data_folder_search search;
    std::error_code error;
    // If the current folder cannot be read, current is an empty path and the first place becomes
    // the relative path kkdata.
    fs::path current = fs::current_path(error);
    fs::path in_current = current / "kkdata";
    search.looked_in.push_back({"current folder", in_current.u8string()});
    if (const std::string named = environment_value("BREVANO_DATA"); !named.empty())
        search.looked_in.push_back({"BREVANO_DATA", named});
    std::string program;
    if (program_path(program)) {
        fs::path folder = fs::u8path(program).parent_path();
        search.looked_in.push_back({"beside the program", (folder / "kkdata").u8string()});
        // For example, a program at /usr/bin/brevano gives the prefix /usr and the place
        // /usr/share/brevano.
        fs::path prefix = folder.parent_path();
        search.looked_in.push_back(
            {"installation", (prefix / "share" / "brevano").lexically_normal().u8string()});
    }
#ifdef BREVANO_INSTALL_DATA_DIR
    // Compared only with the last place added, so the build-time folder is not listed twice when
    // the program already sits under that prefix.
    if (search.looked_in.back().path != BREVANO_INSTALL_DATA_DIR)
        search.looked_in.push_back({"installation", BREVANO_INSTALL_DATA_DIR});
#endif
    for (const data_folder_search::place& p : search.looked_in) {
        if (fs::is_regular_file(fs::u8path(p.path) / "styles.txt", error)) {
            search.path = p.path;
            search.where = p.where;
            search.found = true;
            return search;
        }
    }
    search.path = in_current.u8string();
    return search;
}

std::string shipped_path(const std::string& data_folder, const std::string& name) {
    const fs::path folder = fs::u8path(data_folder).lexically_normal();
    // a folder given with its final separator has an empty last part
    const fs::path data = folder.has_filename() ? folder : folder.parent_path();
    // For example, a data folder /usr/share/brevano is searched as /usr/share/brevano, then
    // /usr/share, then /usr/share/doc/brevano.
    const fs::path places[] = {data, data.parent_path(), data.parent_path() / "doc" / "brevano"};
    std::error_code error;
    for (const fs::path& place : places)
        if (fs::exists(place / fs::u8path(name), error)) return (place / fs::u8path(name)).u8string();
    return "";
}

}  // namespace brevano
