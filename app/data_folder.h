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

data_folder_search find_data_folder();

}  // namespace brevano
