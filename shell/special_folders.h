#pragma once

#include "core/kkval.h"

namespace brevano {

// Where the desktop keeps things for its users. Each sets out to the folder
// and answers true when a non-empty path was found; otherwise out is empty.
// The all-users folder is preferred where the system has one and it is known.

// The folder whose shortcuts make the Start menu's (the applications
// menu's) programs.
bool programs_folder(kkval& out);
// The desktop folder.
bool desktop_folder(kkval& out);
// The folder programs are installed into.
bool program_files_folder(kkval& out);

}  // namespace brevano
