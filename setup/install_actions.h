#pragma once

// The installation itself, apart from any window: what the distribution
// holds, where to install it, and the steps that put it in place. The wizard
// and the unattended setup share them.

#include <functional>
#include <string>
#include <vector>

#include "setup/install_system.h"

namespace brevano {

// The files and folders setup copies, read from the folder it was started in.
struct distribution {
    std::string source;  // the distribution folder, ending in "\"
    std::vector<std::string> file_list;
    std::vector<std::string> folder_list;
    // every file's size, the files directly inside the folders included
    double total_bytes = 0;
};

// The distribution's lists with nothing measured yet.
distribution distribution_in(const std::string& source_folder);

// Adds up the sizes of the distribution; false when a file or a folder of it
// is missing (setup then must not run).
bool measure_distribution(install_system& system, distribution& dist);

// The destination an earlier installation recorded, as a folder without its
// trailing backslashes (a bare drive as its root); empty when there is none.
std::string previous_install_folder(install_system& system);

// The destination proposed to a first installation: the program-files folder
// and "\KOVA\BRV2"; empty when the program-files folder is unknown.
std::string default_install_folder(install_system& system);

// "The program requires N Kb of the disk space.": one kilobyte more than the
// whole kilobytes of the distribution, a whole number in the user's digit
// groups.
std::string space_requirement(double total_bytes);

// What an installation did.
struct install_outcome {
    bool done = false;
    std::string message;  // the failure's text
    // the failure came before anything was touched (drive checks)
    bool before_start = false;
};

// Watches the installation: started() when the checks have passed and the
// first folder is about to be made, progress(p) for every progress value.
struct install_watch {
    std::function<void()> started;
    std::function<void(int)> progress;
};

// Installs dist into dest_folder (normalised in place, and ending in "\"
// once the folder exists), with a desktop shortcut when asked. A failure
// stops at once and undoes nothing.
install_outcome install_distribution(install_system& system, const distribution& dist, std::string& dest_folder,
                                     bool desktop_icon, const install_watch& watch);

// dest_folder with "/" as "\", without trailing backslashes, a bare drive
// given its root.
std::string normal_folder(std::string folder);

}  // namespace brevano
