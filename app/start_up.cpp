#include "app/start_up.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line_build.h"
#include "app/exit_status.h"
#include "core/kkval.h"
#include "files/compression_library.h"
#include "files/process_folders.h"
#include "platform/broken_pipe.h"
#include "platform/library_file_access.h"
#include "platform/program_start.h"
#include "platform/regex_library.h"
#include "setup/setup_programs.h"
#include "setup/system_install.h"
#include "ui/forms/native_toolkit.h"
#include "ui/shell_open.h"
#include "ui/windowed_mode.h"

namespace brevano {

namespace {

// The program's own file name, lower-cased, without its folder.
kkval program_name() {
    kkval name("");
    module_file_name(name);
    name.replace("/", "\\");
    name.to_lower();
    int slash = name.rfind("\\");
    if (slash >= 0) name.erase_prefix(slash + 1);
    return name;
}

// Under any other name the program does nothing; a copy on a POSIX system
// may carry the ".exe" of its Windows name or not.
bool is_listing_program(const kkval& name) {
    return name.compare("kbrv20.exe") == 0 || name.compare("kbrv20") == 0;
}

// Under the name setup.exe (in any case) the program installs itself.
bool is_setup_program(const kkval& name) { return name.compare("setup.exe") == 0; }

// The installer reads the distribution from the folder it was started in.
// The wizard ends with 0 whatever happened, as a windowed program does;
// the unattended form answers its status.
int run_setup(const std::vector<std::string>& args) {
    kkval folder("");
    current_directory(folder);
    std::unique_ptr<forms::toolkit> kit;
    if (args.empty()) kit = forms::make_native_toolkit();
    system_install system;
    const int status = run_setup_program(kit.get(), system, args, folder.text());
    return kit ? exit_listing_written : status;
}

// The start-up failure goes to the standard error stream, and on Windows
// into a box as well.
int fatal_error(const std::string& library_file) {
    report_fatal_error("Fatal Error", "Can't load " + library_file);
    return exit_library_missing;
}

}  // namespace

int start_program(int argc, char** argv) {
    connect_standard_streams();
    ignore_broken_pipe();
    kkval name = program_name();
    if (!load_regex_library()) return fatal_error(default_regex_library_file());
    if (is_setup_program(name)) {
        const int status = run_setup(program_arguments(argc, argv));
        free_regex_library();
        return status;
    }
    if (!is_listing_program(name)) return exit_listing_written;

    if (!bind_compression_library()) {
        free_regex_library();
        return fatal_error(compression_library_file());
    }

    int status;
    std::unique_ptr<forms::toolkit> kit;
    if (argc < 2) kit = forms::make_native_toolkit();
    if (kit) {
        run_windowed_mode(*kit, open_with_shell);
        status = exit_listing_written;
    } else {
        // without a desktop toolkit the command line is the only mode
        status = run_command_line(program_arguments(argc, argv));
    }
    unbind_compression_library();
    free_regex_library();
    return status;
}

}  // namespace brevano
