/*
 * Declares the install_system that setup and removal use to act on the real machine. It covers
 * file and folder queries and changes, registry keys and values, shell links, the special folders
 * and a check for the running program. Each member overrides one request of the interface. Paths
 * are Windows paths, and the registry members work under HKEY_LOCAL_MACHINE only.
 */
#pragma once

#include "setup/install_system.h"

namespace brevano {

// The installer's requests served by the system itself: the file calls, the
// registry under HKEY_LOCAL_MACHINE, shell links and the special folders.
class system_install : public install_system {
public:
    bool file_size(const std::string& path, std::uint64_t& size) override;
    // True only for an existing folder; trailing backslashes are ignored unless they follow a
    // drive colon.
    bool is_folder(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool folder_files(const std::string& folder, std::vector<file_entry>& out) override;
    std::string nearest_existing_folder(const std::string& folder) override;
    bool read_text(const std::string& path, std::string& out) override;
    bool free_space(const std::string& root, std::uint64_t& out) override;
    bool create_folder(const std::string& path) override;
    bool copy_file(const std::string& from, const std::string& to) override;
    bool delete_file(const std::string& path) override;
    bool remove_empty_folder(const std::string& path) override;
    bool delete_at_restart(const std::string& path) override;
    int ensure_key(const std::string& key) override;
    bool create_key(const std::string& key) override;
    bool write_values(const std::string& key, const value_list& values) override;
    bool read_value(const std::string& key, const std::string& name, std::string& out) override;
    bool delete_value(const std::string& key, const std::string& name) override;
    bool delete_empty_key(const std::string& key) override;
    bool create_shortcut(const std::string& path, const shortcut& link) override;
    bool programs_folder(std::string& out) override;
    bool desktop_folder(std::string& out) override;
    bool program_files_folder(std::string& out) override;
    bool program_running() override;
};

}  // namespace brevano
