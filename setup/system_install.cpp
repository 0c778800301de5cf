/*
 * Implements install_system by passing each request to the file, registry, shell-link and
 * special-folder calls. Every string is converted to or from kkval at that boundary. All registry
 * requests go to the local-machine root, with the key given as a path. Folder calls trim trailing
 * backslashes before calling the system. program_running looks for an open window of the main
 * program's class.
 */
#include "setup/system_install.h"

#include "core/kkhash.h"
#include "core/kkval.h"
#include "files/file_io.h"
#include "files/path_names.h"
#include "files/process_folders.h"
#include "platform/os_calls.h"
#include "platform/program_window.h"
#include "shell/registry.h"
#include "shell/special_folders.h"
#include "setup/install_texts.h"

namespace brevano {

namespace {

// Built by appending the string's bytes with an explicit length rather than from a C string, so
// its size follows s.size().
kkval value_of(const std::string& s) {
    kkval v("");
    v.bytes().append(s.data(), static_cast<int>(s.size()));
    return v;
}

// The copy is bounded by the kkval's length, not by a terminating zero.
std::string text_of(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }

// Adapts a special-folder lookup to the std::string interface; out is left untouched when the
// lookup fails.
bool folder_from(bool (*find)(kkval&), std::string& out) {
    kkval folder("");
    if (!find(folder)) return false;
    out = text_of(folder);
    return true;
}

constexpr registry_root machine = registry_root::local_machine;

}  // namespace

bool system_install::file_size(const std::string& path, std::uint64_t& size) {
    os::entry_info info;
    // Folders answer false as well, so a true answer means a file with a size.
    if (!os::lookup(path, info) || info.is_folder) return false;
    size = info.size;
    return true;
}

bool system_install::is_folder(const std::string& path) {
    os::entry_info info;
    std::string p = path;
    while (p.size() > 1 && p.back() == '\\' && p[p.size() - 2] != ':') p.pop_back();
    return os::lookup(p, info) && info.is_folder;
}

bool system_install::exists(const std::string& path) {
    os::entry_info info;
    return os::lookup(path, info);
}

bool system_install::folder_files(const std::string& folder, std::vector<file_entry>& out) {
    std::vector<os::entry_info> entries;
    // Only plain files are kept. Subfolders matched by *.* are skipped, and out is cleared only
    // after the listing succeeded.
    if (!os::read_folder(folder, "*.*", entries)) return false;
    out.clear();
    for (const os::entry_info& e : entries)
        if (!e.is_folder) out.push_back({e.name, e.size});
    return true;
}

std::string system_install::nearest_existing_folder(const std::string& folder) {
    kkval path = value_of(folder);
    nearest_existing_path(path);
    return text_of(path);
}

bool system_install::read_text(const std::string& path, std::string& out) {
    kkval text("");
    if (!brevano::read_file(value_of(path), text)) return false;
    out = text_of(text);
    return true;
}

bool system_install::free_space(const std::string& root, std::uint64_t& out) {
    return os::disk_free_space(root, out);
}

bool system_install::create_folder(const std::string& path) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '\\') p.pop_back();
    return os::create_directory(p);
}

bool system_install::copy_file(const std::string& from, const std::string& to) {
    return os::copy_file(from, to, true);
}

bool system_install::delete_file(const std::string& path) { return os::delete_file(path); }

bool system_install::remove_empty_folder(const std::string& path) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '\\') p.pop_back();
    return os::remove_directory(p);
}

bool system_install::delete_at_restart(const std::string& path) { return os::delete_at_restart(path); }

// Every registry call uses the machine root; the key arrives as a path string and is converted on
// each call.
int system_install::ensure_key(const std::string& key) { return reg_ensure_key_path(machine, value_of(key)); }

bool system_install::create_key(const std::string& key) { return reg_create_key(machine, value_of(key)); }

bool system_install::write_values(const std::string& key, const value_list& values) {
    kkhash map;
    for (const auto& v : values) map.set(value_of(v.first), value_of(v.second));
    return reg_write_values(machine, value_of(key), map);
}

bool system_install::read_value(const std::string& key, const std::string& name, std::string& out) {
    kkhash map;
    const kkval value_name = value_of(name);
    // The map is seeded with out's current text under the name, and whatever sits under that name
    // after the read is copied back. out can change only when reg_read_values succeeded.
    map.set(value_name, value_of(out));
    if (!reg_read_values(machine, value_of(key), map)) return false;
    kkval read("");
    if (map.get(value_name, read)) out = text_of(read);
    return true;
}

bool system_install::delete_value(const std::string& key, const std::string& name) {
    return reg_delete_value(machine, value_of(key), value_of(name));
}

bool system_install::delete_empty_key(const std::string& key) { return reg_delete_empty_key(machine, value_of(key)); }

bool system_install::create_shortcut(const std::string& path, const shortcut& link) {
    return brevano::create_shortcut(value_of(path), link.target, link.arguments, link.icon_file,
                                    kkval(link.icon_index), kkval(link.show_command), link.working_folder);
}

bool system_install::programs_folder(std::string& out) { return folder_from(brevano::programs_folder, out); }
bool system_install::desktop_folder(std::string& out) { return folder_from(brevano::desktop_folder, out); }
bool system_install::program_files_folder(std::string& out) {
    return folder_from(brevano::program_files_folder, out);
}

bool system_install::program_running() { return window_class_open(setup_text::main_window_class); }

}  // namespace brevano
