// remove.exe: takes away what setup.exe installed (see setup/setup_programs.h).

#include <memory>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "files/process_folders.h"
#include "platform/program_start.h"
#include "setup/setup_programs.h"
#include "setup/system_install.h"
#include "ui/forms/native_toolkit.h"

int main(int argc, char** argv) {
    using namespace brevano;
    connect_standard_streams();
    const std::vector<std::string> args = program_arguments(argc, argv);
    kkval own("");
    module_file_name(own);
    own.replace("/", "\\");
    std::unique_ptr<forms::toolkit> kit;
    // unattended, no window is made at all
    if (args.empty()) kit = forms::make_native_toolkit();
    system_install system;
    return run_remove_program(kit.get(), system, args, own.text());
}
