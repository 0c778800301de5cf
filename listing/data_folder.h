#pragma once

#include <string>
#include <vector>

namespace brevano {

// Where the program looks for its data folder (templates and tables), in
// this order; the first that holds styles.txt wins:
//   kkdata in the current folder (where the program always looked),
//   the folder BREVANO_DATA names,
//   kkdata beside the program (a build or an unpacked distribution),
//   share/brevano under the program's prefix (an installation, wherever it
//   was moved), and share/brevano under the prefix the build was made for.
// Without a winner the data folder is kkdata in the current folder, as before.
struct data_folder_search {
    struct place {
        std::string where;  // how the place was chosen, for the help
        std::string path;
    };
    std::vector<place> looked_in;
    std::string path;  // the data folder to use
    bool found = false;
    std::string where;  // how the winner was chosen, when found
};

// The search above, made by the command line and the window alike.
data_folder_search find_data_folder();

// A file or folder that ships with the data folder: in the data folder
// itself (an installation keeps its icons and mask list there), beside it (a
// build, an unpacked distribution, a Windows installation) or in the
// installation's documentation folder (share/doc/brevano beside
// share/brevano). Empty when none of them has it.
std::string shipped_path(const std::string& data_folder, const std::string& name);

}  // namespace brevano
