#pragma once

#include <functional>

#include "core/kkval.h"

namespace brevano {

// Opens a document, folder or web address with the program the desktop
// associates with it (the shell's "open" verb); true when it was started.
// The windows take one of these so that tests can watch and refuse opens.
using shell_opener = std::function<bool(const kkval& target)>;

// The desktop's own opener.
bool open_with_shell(const kkval& target);

}  // namespace brevano
