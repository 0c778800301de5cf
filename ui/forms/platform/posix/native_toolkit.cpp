#include "ui/forms/native_toolkit.h"

#ifdef BREVANO_WITH_GTK
#include <cstdio>
#include <string>

#include "platform/dynamic_library.h"
#include "platform/program_path.h"
#include "ui/forms/platform/posix/gtk_module.h"
#endif

namespace brevano::forms {

#ifdef BREVANO_WITH_GTK
namespace {

// The module lies beside the program in the build's distribution folder and
// in the library folder of an installation, found from the program's own
// path so that an installation works under any prefix.
bool open_gtk_module(dynamic_library& module) {
    std::string program;
    if (!program_path(program)) return false;
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    for (const std::string& place : {folder, folder + BREVANO_GTK_MODULE_FROM_PROGRAM "/"}) {
        if (module.open(place + BREVANO_GTK_MODULE_FILE)) return true;
    }
    return false;
}

}  // namespace
#endif

// GTK when the build has it and a display can be opened; otherwise none, and
// the command line is the only mode (a server, a session without a display).
std::unique_ptr<toolkit> make_native_toolkit() {
#ifdef BREVANO_WITH_GTK
    // Opened once and never closed: GTK keeps its types and handlers
    // registered for the rest of the process.
    static dynamic_library* module = new dynamic_library;
    if (!module->is_open() && !open_gtk_module(*module)) {
        std::fprintf(stderr, "The window cannot be shown: %s cannot be loaded.\n", BREVANO_GTK_MODULE_FILE);
        return nullptr;
    }
    static const gtk_module_host host{local_date_time_of, utc_of};
    auto start = reinterpret_cast<gtk_module_entry_type>(module->symbol(gtk_module_entry));
    if (start) return std::unique_ptr<toolkit>(start(&host));
#endif
    return nullptr;
}

}  // namespace brevano::forms
