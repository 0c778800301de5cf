/*
 * Finds the programs, desktop and program-files folders from the values Windows keeps in the
 * registry, trying the local-machine value first and the current user's second.
 */
#include "shell/special_folders.h"

#include "shell/registry.h"

namespace brevano {
namespace {

const char shell_folders[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The all-users value when it is there and not empty, else the user's own.
bool special_folder(const char* key, const char* machine_value, const char* user_value, kkval& out) {
    out = "";
    const struct {
        registry_root root;
        const char* name;
    } places[] = {{registry_root::local_machine, machine_value}, {registry_root::current_user, user_value}};
    for (const auto& place : places) {
        kkhash values;
        values.set(place.name, "");
        kkval folder;
        // A value that is missing or empty falls through to the user's root; when both are empty,
        // out stays empty.
        if (reg_read_values(place.root, key, values) && values.get(place.name, folder) && folder.length() > 0) {
            out = folder;
            return true;
        }
    }
    return false;
}

}  // namespace

bool programs_folder(kkval& out) { return special_folder(shell_folders, "Common Programs", "Programs", out); }

bool desktop_folder(kkval& out) { return special_folder(shell_folders, "Common Desktop", "Desktop", out); }

bool program_files_folder(kkval& out) {
    // The same value name is read under both roots.
    return special_folder("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "ProgramFilesDir", out);
}

}  // namespace brevano
