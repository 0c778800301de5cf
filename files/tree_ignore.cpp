/*
 * Removes entries from directory listings according to ignore rules. The user's patterns always
 * apply from the top. With git rules on, each folder's .gitignore and any .git/info/exclude are
 * read once per path and cached in folders_ under mutex_. prune_level collects the cached files of
 * a folder and of every ancestor already read, from the top down, and removes the matching entries
 * of that one level. prune_tree applies only the user's patterns to a whole tree in preorder. The
 * helpers read whole files through the os layer and build the "/"-joined paths that the rules
 * match.
 */
#include "files/tree_ignore.h"

#include <vector>

#include "files/file_tree.h"

namespace brevano {

namespace {

// The whole text of an open file; false when a read fails.
bool read_all(os::handle h, std::string& text) {
    // The file is read in 8 KiB pieces until a read returns 0 (the end) or a negative count (a
    // failure); after a failure, text may already hold part of the file.
    char buffer[8192];
    for (;;) {
        const int n = os::read_file(h, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The patterns of the file name in folder; none when there is no such file
// (or a link, which git does not follow either) or it cannot be read.
ignore_patterns patterns_at(os::folder_handle folder, const std::string& name) {
    // An invalid folder, as when info_exclude_at could not open .git/info, yields no patterns
    // without trying to open anything.
    if (folder == os::invalid_folder) return {};
    const os::handle h = os::open_at(folder, name);
    if (h == os::invalid_handle) return {};
    std::string text;
    const bool read = read_all(h, text);
    // The handle is closed whether the read worked or not; a failed read gives no patterns rather
    // than patterns parsed from partial text.
    os::close_file(h);
    return read ? ignore_patterns::parse(text) : ignore_patterns();
}

// A repository's own exclude file, when folder is the top of one.
ignore_patterns info_exclude_at(os::folder_handle folder) {
    // Only a folder holding a .git subfolder has an exclude file; info is closed only when it was
    // opened.
    const os::folder_handle git = os::open_subfolder(folder, ".git");
    if (git == os::invalid_folder) return {};
    const os::folder_handle info = os::open_subfolder(git, "info");
    ignore_patterns patterns = patterns_at(info, "exclude");
    if (info != os::invalid_folder) os::close_folder(info);
    os::close_folder(git);
    return patterns;
}

std::string path_below(const std::string& folder, std::string_view name) {
    // An empty folder stands for the top: folder "" and name "a" give "a", while "src" and "a"
    // give "src/a".
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

}  // namespace

bool read_ignore_file(const std::string& path, ignore_patterns& out) {
    // The user's separators are turned into "\" before the open; out is left untouched when the
    // open or the read fails.
    std::string system_path = path;
    for (char& c : system_path)
        if (c == '/') c = '\\';
    os::open_request request;
    request.access = os::file_access::read;
    const os::handle h = os::open_file(system_path, request);
    if (h == os::invalid_handle) return false;
    std::string text;
    const bool read = read_all(h, text);
    os::close_file(h);
    if (read) out = ignore_patterns::parse(text);
    return read;
}

std::string path_below_top(const kkfile_node& node) {
    std::string path(node.name.view());
    // Each ancestor's name is put in front: node "c" under "b" under "a" gives "a/b/c".
    for (const kkfile_node* a = node.parent(); a; a = a->parent()) path = std::string(a->name.view()) + "/" + path;
    return path;
}

tree_ignore::tree_ignore(bool use_gitignore, const ignore_patterns* exclude_from)
    : use_gitignore_(use_gitignore), exclude_from_(exclude_from) {}

// The caller must hold mutex_. Entries of a std::map keep their addresses when later ones are
// added, so prune_level can keep pointers to them.
const tree_ignore::folder_files& tree_ignore::files_of(os::folder_handle folder, const std::string& path) {
    auto found = folders_.find(path);
    if (found != folders_.end()) return found->second;
    folder_files files;
    files.gitignore = patterns_at(folder, ".gitignore");
    files.info_exclude = info_exclude_at(folder);
    return folders_.emplace(path, std::move(files)).first->second;
}

void tree_ignore::prune_level(kkfile_tree& level, os::folder_handle folder, const std::string& path) {
    if (!active()) return;
    ignore_rules rules;
    if (exclude_from_) rules.add("", exclude_from_);
    if (use_gitignore_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // This call only puts the folder's files in the cache; the loop below finds them again
        // with its ancestors.
        files_of(folder, path);
        // the folder and its ancestors, from the top down
        std::vector<std::pair<std::string, const folder_files*>> chain;
        // For path "a/b" the loop looks up "a", then "a/b". Ancestors never read through files_of
        // are not in folders_ and are skipped. For the top, path "" is found at once.
        for (std::size_t end = 0;; ++end) {
            end = path.find('/', end);
            const std::string ancestor = path.substr(0, end);
            const auto found = folders_.find(ancestor);
            if (found != folders_.end()) chain.emplace_back(ancestor, &found->second);
            if (end == std::string::npos) break;
        }
        // For any other path, the loop never produces "", so the top's files are put first.
        if (!path.empty()) {
            const auto top = folders_.find("");
            if (top != folders_.end()) chain.insert(chain.begin(), {"", &top->second});
        }
        // a repository's exclude file yields to every .gitignore, as in git
        for (const auto& c : chain) rules.add(c.first, &c.second->info_exclude);
        for (const auto& c : chain) rules.add(c.first, &c.second->gitignore);
    }
    // With no rules there is nothing to match, so the level is not walked.
    if (rules.empty()) return;
    kkfile_node* n = level.first();
    while (n) {
        // The next entry is taken before n may be removed, so the walk can go on past it.
        kkfile_node* next = n->next();
        if (rules.ignores(path_below(path, n->name.view()), n->is_folder)) level.remove(n);
        n = next;
    }
}

void tree_ignore::prune_tree(kkfile_tree& tree) const {
    if (!exclude_from_) return;
    ignore_rules rules;
    rules.add("", exclude_from_);
    kkfile_node* n = tree.first();
    while (n) {
        if (rules.ignores(path_below_top(*n), n->is_folder)) {
            // The next entry is taken past n's children before n is removed, so the descendants of
            // a removed folder are never visited.
            kkfile_node* next = tree.next_skipping_children(n);
            tree.remove(n);
            n = next;
        } else {
            n = tree.next_in_preorder(n);
        }
    }
}

}  // namespace brevano
