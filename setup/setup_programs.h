#pragma once

// The installer and the uninstaller as programs: their command lines, the
// unattended forms and the process status.
//
//   setup.exe [/S [/D=folder]]   /S installs without a window, with the
//                                 destination folder given (the rest of the
//                                 command line after "/D=", blanks included)
//                                 or the one the wizard would propose, and no
//                                 desktop shortcut
//   remove.exe [/S]               /S removes without asking
//
// Both answer 0 when the work was done (or the user chose to stop), 1 when
// it failed, 2 for a command line they do not know. Unattended runs write
// what they did and why they failed on the standard streams.

#include <string>
#include <vector>

#include "setup/install_system.h"
#include "ui/forms/toolkit.h"

namespace brevano {

enum setup_status { setup_done = 0, setup_failed = 1, setup_usage = 2 };

// kit may be null when the desktop has no windows: then only /S works.
int run_setup_program(forms::toolkit* kit, install_system& system, const std::vector<std::string>& args,
                      const std::string& source_folder);

// running is the uninstaller's own path.
int run_remove_program(forms::toolkit* kit, install_system& system, const std::vector<std::string>& args,
                       const std::string& running);

}  // namespace brevano
