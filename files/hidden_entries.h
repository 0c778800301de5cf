#pragma once

#include <string_view>

namespace brevano {

class kkfile_node;

// Hidden as ls and tree hide: a name that starts with "." (on any system,
// and for archive members, which carry no attributes), or an entry the
// system marks hidden or system (Windows' attributes).
bool is_hidden_entry(const kkfile_node& node);

// The names that systems and NAS boxes leave in folders and that nobody
// wants listed (Thumbs.db, .DS_Store, desktop.ini, $RECYCLE.BIN, System
// Volume Information, @eaDir, lost+found), letter case ignored as Windows
// and the NAS file systems do.
bool is_junk_name(std::string_view name);

}  // namespace brevano
