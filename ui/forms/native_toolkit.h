#pragma once

#include <memory>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

// The toolkit of this system's desktop, or null where the program has none
// yet (the windowed mode is then unavailable).
std::unique_ptr<toolkit> make_native_toolkit();

}  // namespace brevano::forms
