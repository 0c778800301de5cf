/*
 * Answers every install_system call from public maps and sets, so a test can lay out a scene, run
 * the installer over it and then inspect the files, folders, registry values, shortcuts and order
 * of copies it left. Every path, registry key and value name goes through key(), which lets
 * lookups match regardless of letter case. Public flags and refusal sets make chosen calls fail:
 * an unknown drive, registry writes or key creation, copying or deleting named paths, and making
 * named folders. create_folder, copy_file and create_shortcut need the parent folder to exist
 * already, which add_folder and add_file arrange by inserting every ancestor.
 */
#pragma once

// The system as the installer sees it, in memory: drives, folders and files,
// the registry, shortcuts and the special folders, each of which a test can
// make refuse. Paths compare without regard to case, as on Windows.

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/install_system.h"

namespace brevano::test {

class fake_install_system : public install_system {
public:
    // The three drive roots exist from the start as "c:", "d:" and "e:", so ancestor chains end at
    // a known folder and free_space on a root such as "C:\" finds it.
    fake_install_system() {
        for (const char* drive : {"C:", "D:", "E:"}) folders.insert(key(drive));
    }

    // The state.
    struct file {
        // The path as it was given, in its own case; folder_files takes the listed names from
        // here.
        std::string path;
        std::string content;
    };
    // Keyed by key(path); a later add or copy to the same folded path replaces the entry.
    std::map<std::string, file> files;  // by folded path
    std::set<std::string> folders;      // folded, without a trailing "\"
    // Outer map by folded key path, inner map by folded value name; the values themselves keep
    // their case.
    std::map<std::string, std::map<std::string, std::string>> registry;  // folded key, folded name
    // Each shortcut also has a file entry with the content "shortcut" (see create_shortcut).
    std::map<std::string, shortcut> shortcuts;  // folded path
    // Paths as passed to delete_at_restart, which never refuses.
    std::vector<std::string> at_restart;

    // What the system answers.
    std::uint64_t free_bytes = 1u << 30;
    // When false, free_space fails for every root.
    bool drive_known = true;
    bool running = false;
    bool registry_writable = true;       // writing values
    bool registry_keys_creatable = true;  // making keys
    std::set<std::string> uncopyable;     // folded source paths
    std::set<std::string> undeletable;    // folded paths
    std::set<std::string> refused_folders;  // folded paths that cannot be made
    // Clearing programs, desktop or program_files makes the matching *_folder call fail (see
    // answer).
    std::string programs = "C:\\ProgramData\\Start Menu\\Programs";
    std::string desktop = "C:\\Users\\Public\\Desktop";
    std::string program_files = "C:\\Program Files";
    // Only successful copies are recorded, each with `to` spelled as passed.
    std::vector<std::string> copied;  // targets, in order

    // Drops trailing backslashes but keeps a lone one, then lowers each char; in the default C
    // locale only ASCII letters change. Example: "C:\Program Files\" gives "c:\program files".
    static std::string key(std::string path) {
        while (path.size() > 1 && path.back() == '\\') path.pop_back();
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    }
    // "C:\a\b" gives "c:\a"; "c:" has no backslash and gives "", which ends the ancestor loops in
    // add_folder and ensure_key.
    static std::string parent(const std::string& path) {
        const std::string k = key(path);
        const auto slash = k.rfind('\\');
        return slash == std::string::npos ? std::string() : k.substr(0, slash);
    }

    // Building the scene.
    void add_folder(const std::string& path) {
        std::string k = key(path);
        // Inserts the folder and each ancestor, e.g. "d:\dist\kkdata", "d:\dist", "d:"; an empty
        // path inserts nothing.
        for (std::string p = k; !p.empty(); p = parent(p)) folders.insert(p);
    }
    void add_file(const std::string& path, const std::string& content) {
        add_folder(parent(path));
        // Overwrites a file of the same folded path, which lay_out_distribution relies on to
        // replace license.txt.
        files[key(path)] = {path, content};
    }
    bool has_file(const std::string& path) const { return files.count(key(path)) != 0; }
    bool has_folder(const std::string& path) const { return folders.count(key(path)) != 0; }
    std::string content(const std::string& path) const {
        auto f = files.find(key(path));
        return f == files.end() ? std::string() : f->second.content;
    }
    bool has_key(const std::string& k) const { return registry.count(key(k)) != 0; }
    // The value, or "<none>".
    std::string value(const std::string& k, const std::string& name) const {
        auto found = registry.find(key(k));
        if (found == registry.end()) return "<none>";
        auto v = found->second.find(key(name));
        return v == found->second.end() ? "<none>" : v->second;
    }
    // Everything below folder: files and folders, as folded paths.
    std::vector<std::string> below(const std::string& folder) const {
        // The separator in the prefix keeps "c:\ab" from counting as below "c:\a". The search
        // covers every depth, and folders get a trailing backslash to tell them from files.
        const std::string prefix = key(folder) + "\\";
        std::vector<std::string> out;
        for (const auto& f : files)
            if (f.first.compare(0, prefix.size(), prefix) == 0) out.push_back(f.first);
        for (const auto& f : folders)
            if (f.compare(0, prefix.size(), prefix) == 0) out.push_back(f + "\\");
        std::sort(out.begin(), out.end());
        return out;
    }

    // install_system
    bool file_size(const std::string& path, std::uint64_t& size) override {
        auto f = files.find(key(path));
        if (f == files.end()) return false;
        size = f->second.content.size();
        return true;
    }
    bool is_folder(const std::string& path) override { return has_folder(path); }
    bool exists(const std::string& path) override { return has_file(path) || has_folder(path); }
    // Lists only files directly in the folder, never subfolders, each by the part of its stored
    // spelling after the last backslash.
    bool folder_files(const std::string& folder, std::vector<file_entry>& out) override {
        if (!has_folder(folder)) return false;
        out.clear();
        for (const auto& f : files)
            if (parent(f.first) == key(folder))
                out.push_back({f.second.path.substr(f.second.path.rfind('\\') + 1), f.second.content.size()});
        return true;
    }
    std::string nearest_existing_folder(const std::string& folder) override {
        // Drops the last component while the path is longer than three characters and unknown;
        // "C:\Program Files\KOVA\BRV2", with only "C:\Program Files" known, gives "C:\Program
        // Files".
        std::string p = folder;
        while (p.size() > 3 && !has_folder(p)) p = p.substr(0, key(p).rfind('\\'));
        return p;
    }
    bool read_text(const std::string& path, std::string& out) override {
        if (!has_file(path)) return false;
        out = content(path);
        return true;
    }
    bool free_space(const std::string& root, std::uint64_t& out) override {
        if (!drive_known || !has_folder(root)) return false;
        out = free_bytes;
        return true;
    }
    bool create_folder(const std::string& path) override {
        const std::string k = key(path);
        // Fails when the path is already a folder or file, is refused, or has no parent folder, so
        // it makes one level only.
        if (folders.count(k) || files.count(k) || refused_folders.count(k) || !folders.count(parent(k)))
            return false;
        folders.insert(k);
        return true;
    }
    bool copy_file(const std::string& from, const std::string& to) override {
        auto source = files.find(key(from));
        // Fails on a missing or uncopyable source, a missing target folder or a target that is a
        // folder; an existing target file is overwritten.
        if (source == files.end() || uncopyable.count(key(from)) || !has_folder(parent(to)) || has_folder(to))
            return false;
        files[key(to)] = {to, source->second.content};
        copied.push_back(to);
        return true;
    }
    bool delete_file(const std::string& path) override {
        if (undeletable.count(key(path))) return false;
        const bool had = files.erase(key(path)) != 0;
        // Removes both the file and the shortcut entry; a path that is in neither gives false.
        return shortcuts.erase(key(path)) != 0 || had;
    }
    bool remove_empty_folder(const std::string& path) override {
        // below() being empty means neither a file nor a folder lies underneath.
        if (!has_folder(path) || !below(path).empty() || undeletable.count(key(path))) return false;
        folders.erase(key(path));
        return true;
    }
    bool delete_at_restart(const std::string& path) override {
        at_restart.push_back(path);
        return true;
    }
    // Returns 1 when the key exists, -1 when creation is refused, and 0 after creating the key
    // with each of its parents.
    int ensure_key(const std::string& k) override {
        if (has_key(k)) return 1;
        if (!registry_keys_creatable) return -1;
        for (std::string p = key(k); !p.empty(); p = parent(p)) registry[p];
        return 0;
    }
    bool create_key(const std::string& k) override { return ensure_key(k) >= 0; }
    bool write_values(const std::string& k, const value_list& values) override {
        // The key must already exist; values go in list order, so a repeated name keeps its last
        // value.
        if (!registry_writable || !has_key(k)) return false;
        for (const auto& v : values) registry[key(k)][key(v.first)] = v.second;
        return true;
    }
    // Succeeds whenever the key exists; when the name is absent, out is left as it was.
    bool read_value(const std::string& k, const std::string& name, std::string& out) override {
        auto found = registry.find(key(k));
        if (found == registry.end()) return false;
        auto v = found->second.find(key(name));
        if (v != found->second.end()) out = v->second;
        return true;
    }
    bool delete_value(const std::string& k, const std::string& name) override {
        auto found = registry.find(key(k));
        if (found != registry.end()) found->second.erase(key(name));
        return true;
    }
    // Fails while the key holds values or any key lies below it.
    bool delete_empty_key(const std::string& k) override {
        auto found = registry.find(key(k));
        if (found == registry.end() || !found->second.empty()) return false;
        const std::string prefix = key(k) + "\\";
        for (const auto& other : registry)
            if (other.first.compare(0, prefix.size(), prefix) == 0) return false;
        registry.erase(found);
        return true;
    }
    bool create_shortcut(const std::string& path, const shortcut& link) override {
        if (!has_folder(parent(path))) return false;
        shortcuts[key(path)] = link;
        // The file entry lets has_file, exists and below see the shortcut, and delete_file removes
        // both.
        files[key(path)] = {path, "shortcut"};
        return true;
    }
    bool programs_folder(std::string& out) override { return answer(programs, out); }
    bool desktop_folder(std::string& out) override { return answer(desktop, out); }
    bool program_files_folder(std::string& out) override { return answer(program_files, out); }
    bool program_running() override { return running; }

private:
    // An empty folder string is the answer for a folder the system does not know.
    static bool answer(const std::string& folder, std::string& out) {
        out = folder;
        return !folder.empty();
    }
};

}  // namespace brevano::test
