#include "listing/build_listing.h"

#include <algorithm>
#include <vector>

#include "files/gunzip_to_file.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "files/process_folders.h"
#include "listing/build_progress.h"
#include "listing/write_listing.h"

namespace brevano {

namespace {

bool ends_with_backslash(const kkval& v) {
    int n = v.length();
    return n > 0 && v.text()[n - 1] == '\\';
}

void strip_trailing_backslashes(kkval& path) {
    int n = path.length();
    while (n > 0 && path.text()[n - 1] == '\\') --n;
    path.set_length(n);
}

bool is_absolute(const kkval& path) {
    const char* t = path.text();
    return t[0] == '\\' || (t[0] != '\0' && t[1] == ':');
}

// The folder as the build uses it: no trailing backslash (a drive keeps one,
// so that its root is listed, and so does the root of a POSIX file system),
// and absolute, because the scan moves the current folder into the source.
void normalise_folder(kkval& path) {
    bool had_text = path.length() > 0;
    strip_trailing_backslashes(path);
    if (path.length() == 2 && path.text()[1] == ':') path.concat("\\");
    if (had_text && path.length() == 0) path = "\\";
    if (path.length() > 0 && !is_absolute(path)) {
        kkval absolute;
        if (current_directory(absolute) > 0) {
            absolute.replace("/", "\\");
            if (!ends_with_backslash(absolute)) absolute.concat("\\");
            absolute.concat(path);
            path.take(absolute);
        }
    }
}

// Adds what was read into tree to the counts of a watched build.
void count_read(build_progress* progress, const kkfile_tree& tree, std::uint64_t folders) {
    if (!progress) return;
    std::uint64_t entries = 0;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) ++entries;
    progress->entries_read += entries;
    progress->folders_done += folders;
}

bool cancelled(const listing_parameters& p) { return p.progress && p.progress->cancel_requested; }

// scan_folder followed by the filter pass.
bool read_folder_level(const kkval& folder, kkfile_tree& tree, const filter_set& filters,
                       build_progress* progress = nullptr) {
    if (!scan_folder(folder, tree, kkval("*"))) return false;
    count_read(progress, tree, 1);
    prune(tree, filters);
    return true;
}

// The folder's path: the source, then the names of its ancestors and its
// own, each followed by a backslash.
kkval folder_path(const kkval& source, const kkfile_node& folder) {
    std::vector<const kkfile_node*> chain;
    for (const kkfile_node* n = &folder; n; n = n->parent()) chain.push_back(n);
    kkval path(source);
    strip_trailing_backslashes(path);
    path.concat("\\");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path.concat((*it)->name);
        path.concat("\\");
    }
    return path;
}

// Reads every folder below the top of the tree into it, depth first. With
// one file per folder every folder also gets its own listing.
void read_subfolders(kkfile_tree& tree, const listing_parameters& p) {
    for (kkfile_node* n = tree.first(); n && !cancelled(p); n = tree.next_in_preorder(n)) {
        if (!n->is_folder || n->is_folder_link()) continue;
        kkval path = folder_path(p.path, *n);
        kkfile_tree level;
        read_folder_level(path, level, *p.filters, p.progress);
        while (kkfile_node* child = level.first()) {
            level.unlink(child);
            tree.add_child(child, n);
        }
        if (!p.one_file) {
            listing_parameters own = p;
            own.path.take(path);
            own.subfolders = 0;
            build_listing(std::move(own));  // a failing subfolder does not stop the tree
        }
    }
}

// Reads an archive source into the tree; build_ok or the failure's code.
// The kind comes from the last dot of the lower-cased path; the file itself
// is opened under its own name, which a case-sensitive file system needs.
int read_archive(const kkval& path, kkfile_tree& tree, const filter_set& filters,
                 build_progress* progress) {
    kkval extension(path);
    extension.to_lower();
    int dot = extension.rfind(".");
    if (dot < 0) return build_no_extension;
    extension.erase_prefix(dot);
    const char* ext = extension.text();
    auto is = [ext](const char* known) { return kkval(ext).compare(known) == 0; };
    bool readable = false;
    if (is(".zip")) {
        if (read_zip(path, tree) != 0) return build_zip_failed;
        readable = true;
    } else if (is(".gz") || is(".tgz") || is(".tar_gz")) {
        kkval temp;
        if (!temp_file_name(temp)) return build_no_temp_file;
        if (!gunzip_to_file(path, temp)) {
            delete_file(temp);
            return build_gunzip_failed;
        }
        readable = read_tar(temp, tree);
        delete_file(temp);
    } else if (is(".tar")) {
        readable = read_tar(path, tree);
    } else {
        return build_unknown_extension;
    }
    if (!readable) return build_source_unreadable;
    count_read(progress, tree, 0);
    prune(tree, filters);
    return build_ok;
}

// Splits every file name at its last dot (not a leading one) into name and
// extension; folders keep their names whole.
void split_extensions(kkfile_tree& tree) {
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (n->is_folder) continue;
        int dot = n->name.rfind(".");
        if (dot <= 0) continue;
        n->extension.set_text(n->name);
        n->extension.erase_prefix(dot);
        n->name.set_length(dot);
    }
}

// Sorts one sibling list (stable: ties keep their reading order), then
// reverses it for a descending listing, and does the same below it.
void order_siblings(kkfile_tree& tree, kkfile_node* parent, bool descending,
                    std::vector<kkfile_node*>& scratch) {
    std::size_t base = scratch.size();
    for (kkfile_node* n = parent ? parent->first_child() : tree.first(); n; n = n->next())
        scratch.push_back(n);
    auto begin = scratch.begin() + static_cast<std::ptrdiff_t>(base);
    std::stable_sort(begin, scratch.end(), [&tree](const kkfile_node* a, const kkfile_node* b) {
        return tree.compare(*a, *b) < 0;
    });
    if (descending) std::reverse(begin, scratch.end());
    for (std::size_t i = base; i < scratch.size(); ++i) {
        kkfile_node* n = scratch[i];
        tree.unlink(n);
        if (parent) {
            tree.add_child(n, parent);
        } else {
            tree.append_top_level(n);
        }
    }
    for (std::size_t i = base; i < scratch.size(); ++i) {
        if (scratch[i]->first_child()) order_siblings(tree, scratch[i], descending, scratch);
    }
    scratch.resize(base);
}

// After every folder with entries, a marker (a folder that is not valid)
// where the template can close the folder's block.
void insert_end_markers(kkfile_tree& tree) {
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (!n->first_child()) continue;
        auto* marker = new kkfile_node;
        marker->is_folder = 1;
        marker->valid = 0;
        tree.insert_after(marker, n);
    }
}

// A bare output file name goes beside the source.
void place_output(listing_parameters& p) {
    if (p.save.find("\\", 0) >= 0) return;
    kkval placed("");
    if (p.source != 0) {
        int slash = p.path.rfind("\\");
        if (slash >= 0) placed.left(p.path, slash + 1);
    } else {
        placed.set_text(p.path);
        if (!ends_with_backslash(placed)) placed.concat("\\");
    }
    placed.concat(p.save);
    p.save.take(placed);
}

}  // namespace

int build_listing(listing_parameters p) {
    if (p.source != 0) {
        // an archive is always listed whole, in one output file
        p.subfolders = 1;
        p.one_file = 1;
    }
    p.path.replace("/", "\\");
    p.save.replace("/", "\\");
    if (p.subfolders == 1 && p.one_file == 0) {
        // every folder's listing goes into that folder under the bare name
        int slash = p.save.rfind("\\");
        if (slash >= 0) p.save.erase_prefix(slash + 1);
    }

    static const filter_set no_filters;
    const filter_set& filters = p.filters ? *p.filters : no_filters;
    p.filters = &filters;

    kkfile_tree tree;
    if (p.source != 0) {
        int code = read_archive(p.path, tree, filters, p.progress);
        if (code != build_ok) return code;
    } else {
        normalise_folder(p.path);
        bool readable = read_folder_level(p.path, tree, filters, p.progress);
        if (readable && p.subfolders == 1) {
            read_subfolders(tree, p);
            set_current_directory(p.path);
        }
        if (!readable) return build_source_unreadable;
        if (p.subfolders == 1 && p.one_file == 0) {
            // the top folder's own listing shows its direct entries only
            tree.clear();
            read_folder_level(p.path, tree, filters);
        }
    }

    if (cancelled(p)) return build_cancelled;
    place_output(p);
    split_extensions(tree);
    if (p.order != 0) {
        tree.sort_key = p.order - 1;
        std::vector<kkfile_node*> scratch;
        order_siblings(tree, nullptr, p.descending != 0, scratch);
    }
    insert_end_markers(tree);
    return write_listing(tree, p);
}

}  // namespace brevano
