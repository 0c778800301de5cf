#include "ui/forms/native_toolkit.h"

#ifdef BREVANO_WITH_GTK
#include "ui/forms/platform/posix/gtk_toolkit.h"
#endif

namespace brevano::forms {

// GTK when the build has it and a display can be opened; otherwise none, and
// the command line is the only mode (a server, a session without a display).
std::unique_ptr<toolkit> make_native_toolkit() {
#ifdef BREVANO_WITH_GTK
    if (gtk_init_check(nullptr, nullptr)) return std::make_unique<gtk_toolkit>();
#endif
    return nullptr;
}

}  // namespace brevano::forms
