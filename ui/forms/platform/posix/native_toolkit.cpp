#include "ui/forms/native_toolkit.h"

namespace brevano::forms {

// No desktop toolkit on this system yet.
std::unique_ptr<toolkit> make_native_toolkit() { return nullptr; }

}  // namespace brevano::forms
