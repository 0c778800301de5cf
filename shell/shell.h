#pragma once

#include "core/kkval.h"

namespace brevano {

// Asks the desktop to act on target. The verb "open" opens a document, a
// folder or a web address with the program the desktop associates with it.
// The verb "execute" takes target as a command line: the program up to the
// first blank (or the whole of a program written in double quotes), then its
// parameters. No command line ever passes through a command interpreter.
// True when the request was accepted: the program was started, or the
// desktop's opener reported success.
bool shell_run(const kkval& verb, const kkval& target);

// The contents of a shortcut file.
struct shortcut {
    kkval target;          // the program or document the shortcut starts
    kkval arguments;       // its command-line parameters, or empty
    kkval icon_file;       // where its icon comes from, or empty
    int icon_index = 0;    // which icon of that file
    int show_command = 1;  // how its window first shows (1 normal, 3 maximised, 7 minimised)
    kkval working_folder;  // the folder it starts in, or empty
};

// Saves a shortcut file at path that starts target. True when the file was
// saved. On Windows this is a shell link (.lnk); elsewhere a desktop entry
// (.desktop), which starts a program directly and opens a document with the
// desktop's opener.
bool create_shortcut(const kkval& path, const kkval& target, const kkval& arguments,
                     const kkval& icon_file, const kkval& icon_index, const kkval& show_command,
                     const kkval& working_folder);

// Reads the shortcut file at path back; false when it cannot be read.
bool read_shortcut(const kkval& path, shortcut& out);

}  // namespace brevano
