#pragma once

// What the installer and the uninstaller ask of the system, and nothing more:
// files and folders, values and keys under HKEY_LOCAL_MACHINE, shortcuts and
// the special folders, and whether the program is running. The program uses
// the system's own calls (system_install.h); the tests a fake that can refuse
// any of them. Paths are in the system's form, with "\" separators.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace brevano {

class install_system {
public:
    struct file_entry {
        std::string name;
        std::uint64_t size = 0;
    };
    using value_list = std::vector<std::pair<std::string, std::string>>;

    virtual ~install_system() = default;

    // Files and folders.
    // True when path is a file; size is then its size.
    virtual bool file_size(const std::string& path, std::uint64_t& size) = 0;
    virtual bool is_folder(const std::string& path) = 0;
    // Anything of that name: a file or a folder.
    virtual bool exists(const std::string& path) = 0;
    // The files directly inside folder, without its subfolders; false when
    // the folder cannot be entered.
    virtual bool folder_files(const std::string& folder, std::vector<file_entry>& out) = 0;
    // Folder cut back to its deepest existing folder (its root at least).
    virtual std::string nearest_existing_folder(const std::string& folder) = 0;
    virtual bool read_text(const std::string& path, std::string& out) = 0;
    virtual bool free_space(const std::string& root, std::uint64_t& out) = 0;
    virtual bool create_folder(const std::string& path) = 0;
    // Copies a file over whatever file is at to.
    virtual bool copy_file(const std::string& from, const std::string& to) = 0;
    virtual bool delete_file(const std::string& path) = 0;
    // Removes a folder only when it is empty.
    virtual bool remove_empty_folder(const std::string& path) = 0;
    // Has the system delete a file, or an empty folder, when it next starts.
    virtual bool delete_at_restart(const std::string& path) = 0;

    // The registry, under HKEY_LOCAL_MACHINE.
    // 1 the key existed, 0 it was created, -1 it could not be.
    virtual int ensure_key(const std::string& key) = 0;
    virtual bool create_key(const std::string& key) = 0;
    // String values; false when the key cannot be opened for writing.
    virtual bool write_values(const std::string& key, const value_list& values) = 0;
    // False when the key cannot be read; out is then untouched, and so it is
    // when the value is missing.
    virtual bool read_value(const std::string& key, const std::string& name, std::string& out) = 0;
    virtual bool delete_value(const std::string& key, const std::string& name) = 0;
    // Deletes the key only when it holds neither values nor keys.
    virtual bool delete_empty_key(const std::string& key) = 0;

    // The shell.
    virtual bool create_shortcut(const std::string& path, const shortcut& link) = 0;
    virtual bool programs_folder(std::string& out) = 0;
    virtual bool desktop_folder(std::string& out) = 0;
    virtual bool program_files_folder(std::string& out) = 0;
    // Whether the program's main window is open.
    virtual bool program_running() = 0;
};

}  // namespace brevano
