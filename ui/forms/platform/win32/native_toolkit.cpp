/*
 * Makes the native toolkit on Windows: always a new Win32 toolkit, never none.
 */
#include "ui/forms/native_toolkit.h"

#include "ui/forms/platform/win32/win32_toolkit.h"

namespace brevano::forms {

std::unique_ptr<toolkit> make_native_toolkit() { return std::make_unique<win32_toolkit>(); }

}  // namespace brevano::forms
