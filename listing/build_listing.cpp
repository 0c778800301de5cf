#include "listing/build_listing.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "files/folder_scan.h"
#include "files/node_copy.h"
#include "platform/access_failure.h"
#include "platform/library_file_access.h"
#include "files/process_folders.h"
#include "files/tree_ignore.h"
#include "files/replacing_file.h"
#include "files/value_text.h"
#include "listing/build_changes.h"
#include "listing/build_progress.h"
#include "listing/build_watcher.h"
#include "listing/build_result.h"
#include "listing/build_site.h"
#include "listing/folder_read_ahead.h"
#include "listing/folder_totals.h"
#include "listing/link_base.h"
#include "listing/listing_outcomes.h"
#include "listing/listing_record.h"
#include "listing/listing_snapshot.h"
#include "listing/read_archive.h"
#include "listing/read_file_list.h"
#include "listing/read_remote.h"
#include "listing/sums_file.h"
#include "listing/row_lookups.h"
#include "listing/source_tree.h"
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

// What the parts of one build share besides its parameters: whom it tells,
// the folders it skipped so far (told once the build ends, in the order of
// the walk) and the look-ups its listings share.
struct build_run {
    const build_watcher& watch;
    std::vector<std::string>& skipped;
    row_lookups& lookups;

    bool cancelled() const { return watch.cancelled(); }
};

// The files a build writes itself, which its listings never show: the
// existing output file of a single listing, the listing records, and in the
// folders written to the temporary files of this or an earlier run, and the
// listing that the record names. A temporary file that no run holds any more is
// removed there.
struct own_files {
    bool per_folder = false;
    std::string output_name;
    os::file_identity output;  // the single output file, when it exists
    bool output_exists = false;
    os::file_identity output_folder;  // where a single output goes
    bool output_folder_known = false;
    std::string sums_name;  // the digests beside the listing, when asked
    entry_identities* identities = nullptr;  // where entries' identities go, when a snapshot wants them
    // each entry whose folder read gives no identity (Windows) is asked for
    // its own: a call per entry, which only a snapshot pays
    bool identity_asked_per_entry = false;

    entry_filter filter_for(os::folder_handle folder) const {
        // The file under the output name is left out whether the folder's
        // record names it or not: a listing is written into the folder only
        // when it does, and otherwise the folder is skipped.
        os::file_identity listing, here;
        const bool has_listing =
            per_folder && os::identify_at(folder, output_name, listing) == os::entry_kind::file;
        const bool writes_here = per_folder || (output_folder_known && os::identify_folder(folder, here) &&
                                                here.same_file(output_folder));
        return [this, listing, has_listing, writes_here, folder](const os::entry_info& e) {
            // A folder read that gives no identities (Windows) has the file of
            // the output's name asked for its own; no other name can be it.
            const bool identified = e.file_number != 0;
            auto is = [&](const os::file_identity& id) {
                if (identified) return e.volume == id.volume && e.file_number == id.file;
                os::file_identity found;
                return e.name == output_name && os::identify_at(folder, e.name, found) == os::entry_kind::file &&
                       found.same_file(id);
            };
            if (output_exists && (identified || writes_here) && is(output)) return false;
            if (e.name == listing_record_name) return false;
            if (!writes_here) return true;
            if (!sums_name.empty() && e.name == sums_name) return false;
            if (has_listing && is(listing)) return false;
            if (!is_temporary_of(e.name, output_name) && !is_temporary_of(e.name, listing_record_name))
                return true;
            os::remove_stale_at(folder, e.name);
            return false;
        };
    }
};

// One folder level, read through the open folder, whose path below the
// source is path (names joined by "/"), and filtered. False, with the tree
// left empty, when the folder cannot be read.
bool read_folder_level(os::folder_handle folder, const std::string& path, kkfile_tree& tree,
                       const tree_filter& filter, const own_files& own, build_progress* progress) {
    if (!own.identities) {
        if (!scan_open_folder(folder, tree, own.filter_for(folder))) return false;
    } else {
        // the identities of the entries kept, by name (unique in a folder)
        std::unordered_map<std::string, entry_identity> found;
        const entry_filter keep = own.filter_for(folder);
        const bool scanned = scan_open_folder(folder, tree, [&](const os::entry_info& e) {
            if (!keep(e)) return false;
            entry_identity id{e.volume, e.file_number};
            os::file_identity asked;
            if (id.device == 0 && id.inode == 0 && own.identity_asked_per_entry &&
                os::identify_at(folder, e.name, asked) != os::entry_kind::missing)
                id = {asked.volume, asked.file};
            found.emplace(e.name, id);
            return true;
        });
        if (!scanned) return false;
        for (const kkfile_node* n = tree.first(); n; n = n->next()) {
            const auto id = found.find(text_of(n->name));
            if (id != found.end()) (*own.identities)[n] = id->second;
        }
    }
    count_read(progress, tree, 1);
    filter.prune_level(tree, folder, path);
    return true;
}

// The folder's path: the source, then the names of its ancestors and its
// own, each followed by a backslash (for reports: folders are reached
// through their parents, never through this path).
kkval folder_path(const kkval& source, const kkfile_node& folder) {
    std::vector<const kkfile_node*> chain;
    for (const kkfile_node* n = &folder; n; n = n->parent()) chain.push_back(n);
    kkval path(source);
    strip_trailing_backslashes(path);
    path.concat("\\");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path.concat(value_of((*it)->name));
        path.concat("\\");
    }
    return path;
}

void report_skipped(const build_run& run, const kkval& folder, build_result code) {
    run.skipped.push_back(native_file_name(folder.text()) + ": " + build_result_text(code, source_kind::folder));
}

// The folders a walk could not read, each as "path: cannot read folder:
// the system's reason"; they are listed, without their entries.
using unread_folders = std::vector<std::string>;

void note_unread(unread_folders& unread, const kkval& path) {
    unread.push_back(native_file_name(path.text()) + ": cannot read folder: " + os::last_folder_failure());
}

// Whether the walk goes into n.
bool walked_into(const kkfile_node& n) { return n.is_folder && !n.is_folder_link(); }

// Copies of the folders of a level that the walk goes into, for the tree
// the walk follows, as children of parent.
void copy_walked_folders(const kkfile_tree& level, kkfile_tree& tree, kkfile_node* parent) {
    for (const kkfile_node* n = level.first(); n; n = n->next()) {
        if (!walked_into(*n)) continue;
        tree.add_child(copy_node(tree, *n), parent);
    }
}

build_result finish_listing(kkfile_tree& tree, const listing_parameters& p, const build_run& run,
                            const output_place& place, listing_template& tpl,
                            std::function<build_result()>* later = nullptr,
                            std::optional<build_result>* refusal = nullptr);

// The digests of the files of tree, whose top is the folder at path (the
// system's form); each file that got a mark in place of a digest is
// reported and counted in failures. The hashing runs on every core while
// this thread waits: the tree is whole by now.
// Reports each file of tree (below the folder or archive at path) whose
// digest failed, with its mark, and counts it in failures.
void report_failed_digests(const kkfile_tree& tree, const file_digests& digests, const kkval& path,
                           const build_run& run, int& failures) {
    kkval top(path);
    strip_trailing_backslashes(top);
    top.concat("\\");
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        const auto found = digests.find(n);
        if (found == digests.end() || !digest_failed(found->second.outcome)) continue;
        kkval file = n->parent() ? folder_path(path, *n->parent()) : top;
        file.concat(value_of(n->name));
        run.skipped.push_back(native_file_name(file.text()) + ": " + digest_text(found->second));
        ++failures;
    }
}

file_digests digest_files(const kkfile_tree& tree, const kkval& path, os::digest_kind kind, const build_run& run,
                          int& failures, const file_digests* known = nullptr) {
    kkval top(path);
    strip_trailing_backslashes(top);
    top.concat("\\");
    file_digests digests =
        digest_tree_files(tree, path_text(top), kind, [&run] { return run.cancelled(); }, known);
    report_failed_digests(tree, digests, path, run, failures);
    return digests;
}

// Writes the sums file (its lines taken before the listing, which frees
// the tree) into folder (the system's form); a failure is reported and
// counted.
void write_sums_beside(const std::string& sums, os::digest_kind kind, std::string folder, const build_run& run,
                       int& failures) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const std::string path = folder + sums_file_name(kind);
    if (write_sums_file(path, sums)) return;
    run.skipped.push_back(native_file_name(path.c_str()) + ": cannot write the digests");
    ++failures;
}

// Whether the subfolder of folder gets no listing of its own: it cannot be
// opened or searched, or its listing would be refused.
bool gets_no_listing(const kkfile_node& subfolder, os::folder_handle folder, const listing_parameters& p,
                     const listing_template& tpl) {
    const os::folder_handle sub = os::open_subfolder(folder, text_of(subfolder.name));
    const bool refused =
        sub == os::invalid_folder || output_refusal(output_place{sub, text_of(p.save), true, p.force}, tpl) != build_ok;
    os::close_folder(sub);
    return refused;
}

// The subfolders of a level, read through folder, that the walk goes into
// but that will not get a listing of their own: those that cannot be opened
// or searched, or where the listing would be refused (a file in the way that
// no listing wrote). Learnt before the level's own listing is written, so
// that it never links to a page that is not written.
std::unordered_set<const kkfile_node*> unlisted_subfolders(const kkfile_tree& level, os::folder_handle folder,
                                                           const listing_parameters& p,
                                                           const listing_template& tpl) {
    std::unordered_set<const kkfile_node*> unlisted;
    for (const kkfile_node* n = level.first(); n; n = n->next())
        if (walked_into(*n) && gets_no_listing(*n, folder, p, tpl)) unlisted.insert(n);
    return unlisted;
}

// What the walk does with a folder it has read: the folder's node in the
// tree, and its entries.
using level_taker = std::function<void(kkfile_node& folder, std::unique_ptr<kkfile_tree>& level)>;
// What the walk does once it is back from a folder it entered (everything
// below that folder walked).
using folder_leaver = std::function<void(kkfile_node& folder)>;

// Walks every folder below the top of the tree, depth first, each folder
// reached from its parent by its name and its entries read and handed to
// take, which leaves in the tree the folders to walk into next; left, when
// given, hears of each folder the walk is done with, just before it leaves
// it. The walk ends back at the top; false when a folder moved away
// meanwhile.
bool walk_subfolders(kkfile_tree& tree, const listing_parameters& p, const build_run& run, os::folder_walk& walk,
                     const tree_filter& filter, const own_files& own, const level_taker& take,
                     unread_folders& unread, const folder_leaver& left = nullptr) {
    kkfile_node* at = nullptr;  // the folder the walk is in; null for the top
    auto up_to = [&walk, &at, &left](const kkfile_node* target) {
        for (; at != target; at = at->parent()) {
            if (left) left(*at);
            if (!walk.leave()) return false;
        }
        return true;
    };
    for (kkfile_node* n = tree.first(); n && !run.cancelled(); n = tree.next_in_preorder(n)) {
        if (!walked_into(*n)) continue;
        if (!up_to(n->parent())) return false;
        // a folder that cannot be entered or read is listed, without entries
        if (!walk.enter(text_of(n->name))) {
            note_unread(unread, folder_path(p.path, *n));
            continue;
        }
        at = n;
        auto level = std::make_unique<kkfile_tree>();
        if (read_folder_level(walk.current(), path_below_top(*n), *level, filter, own, run.watch.progress))
            take(*n, level);
        else
            note_unread(unread, folder_path(p.path, *n));
    }
    return up_to(nullptr);
}

// Reads every folder below the top of the tree into it.
bool read_whole_tree(kkfile_tree& tree, const listing_parameters& p, const build_run& run, os::folder_walk& walk,
                     const tree_filter& filter, const own_files& own, unread_folders& unread) {
    return walk_subfolders(
        tree, p, run, walk, filter, own,
        [&tree](kkfile_node& folder, std::unique_ptr<kkfile_tree>& level) { tree.take_top_level(*level, &folder); },
        unread);
}

// The totals of the entries of a level that the walk does not go into; the
// folders it goes into count themselves, their subtrees are added once walked.
subtree_totals unwalked_totals(const kkfile_tree& level) {
    subtree_totals totals;
    for (const kkfile_node* n = level.first(); n; n = n->next()) {
        if (walked_into(*n))
            ++totals.folders;
        else
            totals.add_entry(*n, nullptr);
    }
    return totals;
}

// Gives every folder below the top its own listing of what it holds, the
// folders read ahead of the listings; the tree keeps only the folders to
// walk into. A folder's level waits on the reading side until everything
// below it is read, so that its subfolders' totals come up from the same
// walk: its listing is written after theirs, from its entries as read before
// any of theirs was written. top_totals gets the totals of the top folder
// ("") and of each folder in it. Each folder that could not get its listing
// is counted in failures and reported in the order the walk read them.
bool write_subfolder_listings(kkfile_tree& tree, const listing_parameters& p, const build_run& run,
                              os::folder_walk& walk, const tree_filter& filter, const own_files& own,
                              listing_template& tpl, folder_totals& top_totals, unread_folders& unread,
                              int& failures) {
    const subtree_totals top_own = unwalked_totals(tree);
    auto read = [&](const level_put& put) {
        // the listings are written beside this walk: it keeps to its own thread
        const os::unshared_folder_reads alone;
        // the levels of the folders the walk is in, the deepest last
        struct open_level {
            const kkfile_node* node;
            subtree_totals totals;
            folder_level level;
        };
        std::vector<open_level> open;
        subtree_totals top = top_own;
        std::size_t order = 0;
        auto hand_over = [&](kkfile_node& n, std::unique_ptr<kkfile_tree>& level) {
            copy_walked_folders(*level, tree, &n);
            folder_level read;
            read.path = folder_path(p.path, n);
            read.trail = p.folder_trail;
            for (const kkfile_node* a = &n; a; a = a->parent()) read.trail.push_back(value_of(a->name));
            std::reverse(read.trail.begin() + static_cast<std::ptrdiff_t>(p.folder_trail.size()),
                         read.trail.end());
            read.walked = &n;
            const kkfile_node* copy = n.first_child();
            for (const kkfile_node* e = level->first(); e && copy; e = e->next()) {
                if (!walked_into(*e)) continue;
                read.subfolders.emplace_back(e, copy);
                copy = copy->next();
            }
            read.order = order++;
            const subtree_totals totals = unwalked_totals(*level);
            read.entries = std::move(level);
            open.push_back({&n, totals, std::move(read)});
        };
        // a level holds its folder open only once it is handed over, so that
        // the open folders do not grow with the depth of the tree
        auto walked = [&](const kkfile_node& n, bool walk_is_there) {
            if (open.empty() || open.back().node != &n) return;  // its read failed
            open_level done = std::move(open.back());
            open.pop_back();
            if (walk_is_there) done.level.folder = os::duplicate_folder(walk.current());
            const std::string key = path_below_top(n);
            done.level.totals[key] = done.totals;
            if (!open.empty()) {
                open.back().totals.add_subtree(done.totals);
                open.back().level.totals[key] = done.totals;
            } else {
                top.add_subtree(done.totals);
                top_totals[key] = done.totals;
            }
            put(std::move(done.level));
        };
        const bool whole = walk_subfolders(tree, p, run, walk, filter, own, hand_over, unread,
                                           [&walked](const kkfile_node& n) { walked(n, true); });
        // a walk cut short cannot reach the folders above any more: their
        // listings are reported as not written
        while (!open.empty()) walked(*open.back().node, false);
        top_totals[""] = top;
        return whole;
    };
    listing_outcomes outcomes;
    std::vector<std::size_t> read_order;  // of each outcome added
    // Whether each folder's listing was refused, as its writing found just
    // before it wrote anything, kept by the folder in the walk's tree until
    // its parent's listing is written: a subfolder whose listing is refused
    // is not linked to. A subfolder that got no such answer is asked now.
    std::unordered_map<const kkfile_node*, build_result> refusals;
    auto unlisted_of = [&](const folder_level& level) {
        std::unordered_set<const kkfile_node*> unlisted;
        for (const auto& [entry, walked] : level.subfolders) {
            const auto found = refusals.find(walked);
            const bool refused = found != refusals.end() ? found->second != build_ok
                                                         : gets_no_listing(*entry, level.folder, p, tpl);
            if (found != refusals.end()) refusals.erase(found);
            if (refused) unlisted.insert(entry);
        }
        return unlisted;
    };
    // one folder's listing at a time: the parameters of the last
    listing_parameters folder_own = p;
    folder_own.subfolders = 0;
    const std::string output_name = text_of(p.save);
    auto write = [&](folder_level& level) {
        if (run.cancelled()) return;  // the levels read ahead are dropped
        read_order.push_back(level.order);
        folder_own.path = level.path;
        folder_own.folder_trail = std::move(level.trail);
        if (p.base_url.length() > 0) {
            const std::vector<kkval> below(folder_own.folder_trail.begin() + 1, folder_own.folder_trail.end());
            folder_own.link_base = link_base_at_url(p.base_url, below, p.links);
        }
        if (level.folder == os::invalid_folder) {
            outcomes.add(folder_own.path, build_output_failed);
            return;
        }
        const auto unlisted = unlisted_of(level);
        folder_own.unlisted_subfolders = &unlisted;
        folder_own.measured_totals = &level.totals;
        file_digests digests;
        if (p.checksum) {
            digests = digest_files(*level.entries, level.path, *p.checksum, run, failures);
            folder_own.digests = &digests;
        }
        const std::string sums = p.checksum ? sums_text(*level.entries, digests) : std::string();
        std::function<build_result()> finish;
        std::optional<build_result> refusal;
        build_result code = finish_listing(*level.entries, folder_own, run,
                                           output_place{level.folder, output_name, true, p.force}, tpl, &finish,
                                           &refusal);
        if (refusal) refusals[level.walked] = *refusal;
        folder_own.unlisted_subfolders = nullptr;
        folder_own.measured_totals = nullptr;
        folder_own.digests = nullptr;
        if (p.checksum && !run.cancelled() && (finish || code == build_ok))
            write_sums_beside(sums, *p.checksum, path_text(level.path), run, failures);
        if (finish) {
            outcomes.add(folder_own.path, std::move(finish));
        } else {
            outcomes.add(folder_own.path, code);
        }
    };
    const bool whole = read_folders_ahead(read, write);
    struct refused_listing {
        std::size_t order;
        kkval folder;
        build_result code;
    };
    std::vector<refused_listing> refused;
    std::size_t added = 0;
    outcomes.take_all([&](const kkval& folder, build_result code) {
        const std::size_t order = read_order[added++];
        if (code != build_ok) refused.push_back({order, folder, code});
    });
    std::stable_sort(refused.begin(), refused.end(),
                     [](const refused_listing& a, const refused_listing& b) { return a.order < b.order; });
    for (const refused_listing& r : refused) {
        ++failures;  // the folder is skipped; the rest of the tree goes on
        report_skipped(run, r.folder, r.code);
    }
    return whole;
}

// Splits every file name at its last dot (not a leading one) into name and
// extension; folders keep their names whole.
void split_extensions(kkfile_tree& tree) {
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (!n->is_folder) tree.split_extension(*n);
    }
}

// After every folder with entries, a marker (a folder that is not valid)
// where the template can close the folder's block.
void insert_end_markers(kkfile_tree& tree) {
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (!n->first_child()) continue;
        kkfile_node* marker = tree.make_node();
        marker->is_folder = 1;
        marker->valid = 0;
        tree.insert_after(marker, n);
    }
}

// A bare output file name goes beside the source.
void place_output(listing_parameters& p) {
    if (p.save.find("\\", 0) >= 0) return;
    kkval placed("");
    if (p.source != source_kind::folder) {
        int slash = p.path.rfind("\\");
        if (slash >= 0) placed.left(p.path, slash + 1);
    } else {
        placed.set_text(p.path);
        if (!ends_with_backslash(placed)) placed.concat("\\");
    }
    placed.concat(p.save);
    p.save.take(placed);
}

// path made absolute: as it is, or below folder.
kkval absolute_below(const kkval& path, const kkval& folder) {
    if (is_absolute(path)) return path;
    kkval whole(folder);
    if (!ends_with_backslash(whole)) whole.concat("\\");
    whole.concat(path);
    return whole;
}

kkval current_folder() {
    kkval folder("");
    if (current_directory(folder) > 0) folder.replace("/", "\\");
    return folder;
}

// The links of a single listing start at the listed folder (an archive's
// own folder): the way there from the folder the page is read in, or the
// base URL. A relative output path is taken from relative_from.
void set_link_base(listing_parameters& p, const kkval& listed_folder, const kkval& relative_from) {
    if (p.base_url.length() > 0) {
        p.link_base = link_base_at_url(p.base_url, {}, p.links);
        return;
    }
    kkval page_folder(p.page_folder);
    page_folder.replace("/", "\\");
    if (page_folder.length() == 0) {
        page_folder = absolute_below(p.save, relative_from);
        page_folder.set_length(page_folder.rfind("\\") + 1);
    }
    p.link_base = link_base_from(page_folder, listed_folder, p.links);
}

// A single output file: the folder its path names (the current folder for a
// bare name) and its name there.
bool open_output_folder(const kkval& save, os::folder_handle& folder, std::string& name) {
    std::string path = text_of(save);
    std::size_t slash = path.rfind('\\');
    std::string folder_path = slash == std::string::npos ? "." : path.substr(0, slash);
    if (slash == 0) folder_path = "\\";
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder = os::open_folder(folder_path);
    return folder != os::invalid_folder;
}

// A single output at save: the file there now and the folder it goes into,
// which the walk leaves out and knows.
void note_single_output(own_files& own, const kkval& save) {
    own.output_exists = os::identify(path_text(save), own.output);
    os::folder_handle output_folder;
    if (open_output_folder(save, output_folder, own.output_name)) {
        own.output_folder_known = os::identify_folder(output_folder, own.output_folder);
        os::close_folder(output_folder);
    }
}

// The tree's sort key of an order: 0 name, 1 extension, 2 size, 3 date,
// 4 natural name; -1 ties every entry.
int sort_key_of(entry_order order) {
    switch (order) {
    case entry_order::name: return 0;
    case entry_order::extension: return 1;
    case entry_order::size: return 2;
    case entry_order::date: return 3;
    case entry_order::natural: return 4;
    case entry_order::as_read:
    case entry_order::tie_all: break;
    }
    return -1;
}

build_result finish_listing(kkfile_tree& tree, const listing_parameters& p, const build_run& run,
                            const output_place& place, listing_template& tpl, std::function<build_result()>* later,
                            std::optional<build_result>* refusal) {
    if (p.take_tree) return static_cast<build_result>(p.take_tree(tree, p));
    split_extensions(tree);
    if (p.order != entry_order::as_read) {
        tree.sort_key = sort_key_of(p.order);
        tree.sort_siblings(p.direction == sort_direction::descending);
    }
    insert_end_markers(tree);
    return write_listing(tree, p, place, tpl, run.watch, &run.lookups, later, refusal);
}

// Where the sums file of a single listing goes: beside the page, where it
// is read.
std::string sums_folder_of(const listing_parameters& p) {
    if (p.page_folder.length() > 0) return path_text(p.page_folder);
    // an archive's listing is placed beside the archive, or below the
    // current folder
    kkval page = absolute_below(p.save, p.source == source_kind::archive ? current_folder() : p.path);
    page.set_length(page.rfind("\\") + 1);
    return path_text(page);
}

// With digests asked, takes those of the files of a folder source's tree
// into digests, for p, and the lines of its sums file; false when the build
// was cancelled meanwhile.
bool take_digests(const kkfile_tree& tree, listing_parameters& p, const build_run& run, file_digests& digests,
                  std::string& sums, int& failures, listing_snapshot* snapshot = nullptr,
                  build_outcome* counts = nullptr) {
    if (!p.checksum) return true;
    file_digests known;
    if (snapshot && snapshot->active()) known = snapshot->known_digests(tree, *p.checksum);
    digests = digest_files(tree, p.path, *p.checksum, run, failures, &known);
    if (counts && snapshot && snapshot->active()) {
        counts->digests_counted = true;
        counts->digests_reused = known.size();
        counts->digests_read = digests.size() - std::min(digests.size(), known.size());
    }
    if (run.cancelled()) return false;
    p.digests = &digests;
    sums = sums_text(tree, digests);
    return true;
}

// Writes the single listing of tree to the placed output path.
build_result finish_single_listing(kkfile_tree& tree, const listing_parameters& p, const build_run& run,
                                   listing_template& tpl) {
    os::folder_handle folder;
    std::string name;
    if (!open_output_folder(p.save, folder, name)) return build_output_failed;
    build_result code = finish_listing(tree, p, run, output_place{folder, name, p.output_recorded, p.force}, tpl);
    os::close_folder(folder);
    return code;
}

// A folder source that cannot be entered or read: build_source_unreadable,
// with the system's reason taken now.
build_result folder_unreadable(const kkval& path, build_outcome& read) {
    read.code = build_source_unreadable;
    read.path = native_file_name(path.text());
    read.system_error = folder_read_failure(read.path);
    return read.code;
}

// The file of ignore patterns cannot be read: build_exclude_unreadable, with
// the system's reason taken now.
build_result exclude_file_unreadable(const kkval& path, build_outcome& read) {
    read.code = build_exclude_unreadable;
    read.path = text_of(path);
    kkval system_path(path);
    system_path.replace("/", "\\");
    read.system_error = file_read_failure(native_file_name(system_path.text()));
    return read.code;
}

// A file list: listed whole in one output file (it has no folders to write
// per-folder listings into), its links relative to the listed top or under
// the base URL; or a site of its folders.
build_result list_file_list(kkfile_tree& tree, listing_parameters& p, const build_run& run, bool per_folder,
                            build_outcome& read, listing_snapshot& snapshot) {
    const bool site = p.site_folder.length() > 0;
    if (per_folder && !site) {
        read.code = build_list_per_folder;
        read.path = native_file_name(p.path.text());
        return read.code;
    }
    p.subfolders = 1;
    read = read_list_source(tree, p);
    if (!read.ok()) return read.code;
    count_read(run.watch.progress, tree, 0);
    prune(tree, *p.filters);
    if (run.cancelled()) return build_cancelled;
    if (site) return build_site(p, tree, run.watch, run.lookups, run.skipped, read);
    place_output(p);
    p.link_base = p.base_url.length() > 0 ? link_base_at_url(p.base_url, {}, p.links) : kkval("");
    listing_template tpl(p, false);
    if (!snapshot.save(tree, nullptr, read)) return read.code;
    return finish_single_listing(tree, p, run, tpl);
}

// A source on no local disk (or several sources) has no folder to write
// into: a bare output name is taken from the current folder.
void place_remote_output(listing_parameters& p, const kkval& current) {
    if (p.save.find("\\", 0) >= 0) return;
    kkval placed(current);
    if (!ends_with_backslash(placed)) placed.concat("\\");
    placed.concat(p.save);
    p.save.take(placed);
}

// The build itself, p made the build's own (paths in one form, the output
// placed); a failure to read the source leaves its cause in read.
build_result make_listing(listing_parameters& p, const build_watcher& watch, std::vector<std::string>& skipped,
                          build_outcome& read) {
    // an object store's prefix or an archive's address, never a local path
    const bool remote = is_remote_source(p.path);
    if (p.source == source_kind::archive || remote) {
        // an archive is always listed whole, in one output file
        p.subfolders = 1;
        p.one_file = 1;
    }
    if (!remote) p.path.replace("/", "\\");
    p.save.replace("/", "\\");
    const bool per_folder = p.subfolders == 1 && p.one_file == 0;
    if (per_folder) {
        // every folder's listing goes into that folder under the bare name
        int slash = p.save.rfind("\\");
        if (slash >= 0) p.save.erase_prefix(slash + 1);
    }

    filter_set filters = p.filters ? *p.filters : filter_set();
    ignore_patterns excluded;
    if (p.exclude_from.length() > 0) {
        // read before the scan moves the current folder, from which a relative name is taken
        if (!read_ignore_file(text_of(p.exclude_from), excluded))
            return exclude_file_unreadable(p.exclude_from, read);
        filters.exclude_from = &excluded;
    }
    p.filters = &filters;
    row_lookups lookups(p);
    const build_run run{watch, skipped, lookups};

    if (p.snapshot_file.length() > 0 && (per_folder || p.site_folder.length() > 0 || p.sources.size() > 1)) {
        // the run's entries are whole only in a listing of one source in one
        // file (a catalogue of several sources takes one run per source)
        read.code = build_snapshot_unopenable;
        read.path = native_file_name(p.snapshot_file.text());
        read.system_error = "a snapshot is kept of a listing of one source in one file (--one-file), not of one per "
                            "folder, a site or several sources at once: keep one run per source in it";
        return read.code;
    }
    if (!p.sources_refused.empty()) {
        read.code = build_sources_refused;
        read.path = text_of(p.path);
        read.system_error = p.sources_refused;
        return read.code;
    }
    if (p.sources.size() > 1) {
        // several sources have no one folder to put a bare output name beside
        place_remote_output(p, current_folder());
        return build_merged(p, watch, lookups, skipped, read);
    }

    listing_snapshot snapshot;
    if (!snapshot.open(p, read)) return read.code;
    kkfile_tree tree;
    if (p.source == source_kind::file_list) return list_file_list(tree, p, run, per_folder, read, snapshot);
    if (p.source == source_kind::archive || remote) {
        // the members' digests are taken as a local archive is read
        std::optional<member_digests> digests;
        if (p.checksum && !remote) digests.emplace(*p.checksum);
        const bool sums_asked = digests.has_value();
        stored_digests stored;
        if (p.checksum) stored.kind = digest_kind_name(*p.checksum);
        read = remote ? read_remote(p, tree) : read_archive(p.path, tree, p, digests ? &*digests : nullptr, &stored);
        if (!read.ok()) return read.code;
        // a snapshot file shows the digests it holds, as a listing of their
        // source with them would
        if (!stored.taken.empty()) {
            if (!digests) digests.emplace(*(p.checksum = digest_kind_named(stored.kind)));
            digests->taken() = std::move(stored.taken);
        }
        count_read(watch.progress, tree, 0);
        prune(tree, filters);
        if (run.cancelled()) return build_cancelled;
        if (p.site_folder.length() > 0) return build_site(p, tree, watch, lookups, skipped, read);
        const kkval current = current_folder();
        if (remote) {
            // links lead to the source's own address (read_remote set it)
            place_remote_output(p, current);
            set_link_base(p, current, current);
        } else {
            place_output(p);
            kkval archive_folder = absolute_below(p.path, current);
            archive_folder.set_length(archive_folder.rfind("\\") + 1);
            set_link_base(p, archive_folder, current);
        }
        listing_template tpl(p, false);
        if (!digests) {
            if (!snapshot.save(tree, nullptr, read)) return read.code;
            return finish_single_listing(tree, p, run, tpl);
        }
        int failures = 0;
        report_failed_digests(tree, digests->taken(), p.path, run, failures);
        p.digests = &digests->taken();
        const std::string sums = sums_text(tree, digests->taken());
        if (!snapshot.save(tree, p.digests, read)) return read.code;
        const build_result code = finish_single_listing(tree, p, run, tpl);
        if (code == build_ok && sums_asked) write_sums_beside(sums, *p.checksum, sums_folder_of(p), run, failures);
        return code == build_ok && failures > 0 ? build_folders_unreadable : code;
    }

    normalise_folder(p.path);
    if (p.site_folder.length() > 0) return build_site(p, tree, watch, lookups, skipped, read);
    if (per_folder) p.folder_trail.push_back(listed_name_of(p.path));
    os::folder_walk walk;
    if (!walk.start(path_text(p.path))) return folder_unreadable(p.path, read);
    // relative paths (a relative output path) are taken from the source
    os::enter_folder(walk.current());
    if (per_folder) {
        // each page sits in its folder: links need no way there, only a base URL
        if (p.base_url.length() > 0) p.link_base = link_base_at_url(p.base_url, {}, p.links);
    } else {
        place_output(p);
        set_link_base(p, p.path, p.path);
    }
    listing_template tpl(p, per_folder);

    own_files own;
    own.per_folder = per_folder;
    own.output_name = text_of(p.save);
    if (p.checksum) own.sums_name = sums_file_name(*p.checksum);
    if (snapshot.active()) {
        own.identities = &snapshot.identities();
        own.identity_asked_per_entry = true;
    } else if (p.take_tree) {
        own.identities = p.take_identities;
    }
    if (!per_folder) note_single_output(own, p.save);

    const tree_filter filter(filters);
    if (!read_folder_level(walk.current(), "", tree, filter, own, watch.progress))
        return folder_unreadable(p.path, read);
    // a listing that does not go down into its folders still shows their
    // subtrees' totals: a walk of its own reads below them first
    folder_totals measured;
    if (p.subfolders != 1) {
        const level_reader read_level = [&](os::folder_handle folder, const std::string& path, kkfile_tree& level) {
            return read_folder_level(folder, path, level, filter, own, nullptr);
        };
        // a walk of its own leaves the listing's walk where it is
        os::folder_walk measuring;
        if (measuring.start(path_text(p.path)))
            measure_folders(measuring, read_level, [&run] { return run.cancelled(); }, measured);
        if (run.cancelled()) return build_cancelled;
        p.measured_totals = &measured;
    }
    int failures = 0;
    unread_folders unread;
    const bool whole = p.subfolders != 1 ? true
                       : per_folder
                           ? write_subfolder_listings(tree, p, run, walk, filter, own, tpl, measured, unread, failures)
                           : read_whole_tree(tree, p, run, walk, filter, own, unread);
    if (per_folder) p.measured_totals = &measured;
    skipped.insert(skipped.begin(), unread.begin(), unread.end());
    failures += static_cast<int>(unread.size());
    if (!whole) {
        // a folder moved away during the walk: the top is found again by its path
        ++failures;
        report_skipped(run, p.path, build_source_unreadable);
        if (!walk.start(path_text(p.path))) return folder_unreadable(p.path, read);
    }
    if (run.cancelled()) return build_cancelled;
    if (!per_folder) {
        file_digests digests;
        std::string sums;
        if (!take_digests(tree, p, run, digests, sums, failures, &snapshot, &read)) return build_cancelled;
        if (!snapshot.save(tree, p.checksum ? &digests : nullptr, read)) return read.code;
        build_result code = finish_single_listing(tree, p, run, tpl);
        if (code == build_ok && p.checksum)
            write_sums_beside(sums, *p.checksum, sums_folder_of(p), run, failures);
        return code == build_ok && failures > 0 ? build_folders_unreadable : code;
    }

    // the top folder's own listing shows its direct entries only
    tree.clear();
    if (!read_folder_level(walk.current(), "", tree, filter, own, watch.progress))
        return folder_unreadable(p.path, read);
    const auto unlisted = unlisted_subfolders(tree, walk.current(), p, tpl);
    p.unlisted_subfolders = &unlisted;
    file_digests digests;
    std::string sums;
    if (!take_digests(tree, p, run, digests, sums, failures)) return build_cancelled;
    build_result code =
        finish_listing(tree, p, run, output_place{walk.current(), text_of(p.save), true, p.force}, tpl);
    if (code != build_ok) report_skipped(run, p.path, code);
    if (code == build_ok && p.checksum) write_sums_beside(sums, *p.checksum, path_text(p.path), run, failures);
    return code == build_ok && failures > 0 ? build_folders_skipped : code;
}

// The outcome of a build that ended with code: the source's cause as its
// reader gave it; for the output and the template, the system's reason.
build_outcome outcome_of(build_result code, const listing_parameters& p, build_outcome read) {
    if (read.code == code && code != build_ok) return read;
    build_outcome outcome;
    outcome.code = code;
    switch (code) {
    case build_output_failed:
        outcome.path = native_file_name(p.save.text());
        outcome.system_error = file_create_failure(outcome.path);
        break;
    case build_template_missing:
    case build_template_unreadable:
        outcome.path = native_file_name(template_path(p).text());
        outcome.system_error = file_read_failure(outcome.path);
        break;
    case build_output_unwritable:
    case build_output_is_link:
    case build_output_is_input:
    case build_output_foreign: outcome.path = native_file_name(p.save.text()); break;
    case build_template_name_refused:
    case build_template_outside: outcome.path = native_file_name(template_path(p).text()); break;
    default: outcome.path = native_file_name(p.path.text()); break;
    }
    return outcome;
}

}  // namespace

build_result read_source_tree(listing_parameters& p, const build_watcher& watch, std::vector<std::string>& skipped,
                              kkfile_tree& tree, source_place& place, build_outcome& read, int& failures) {
    row_lookups lookups(p);
    const build_run run{watch, skipped, lookups};
    static const filter_set no_filters;
    const filter_set& filters = p.filters ? *p.filters : no_filters;
    const bool remote = is_remote_source(p.path);
    if (p.source == source_kind::file_list || p.source == source_kind::archive || remote) {
        if (!remote) p.path.replace("/", "\\");
        if (p.source == source_kind::file_list)
            read = read_list_source(tree, p);
        else
            read = remote ? read_remote(p, tree) : read_archive(p.path, tree, p, nullptr);
        if (!read.ok()) return read.code;
        count_read(watch.progress, tree, 0);
        prune(tree, filters);
        if (remote) {
            // the source's own address (read_remote set it)
            place.fixed = p.link_base;
        } else if (p.source == source_kind::archive) {
            // members are linked below the archive's folder, the archive by its name
            kkval archive = absolute_below(p.path, current_folder());
            const int slash = archive.rfind("\\");
            place.file_name = archive;
            place.file_name.erase_prefix(slash + 1);
            archive.set_length(slash + 1);
            place.folder = archive;
        }
        return build_ok;
    }
    p.path.replace("/", "\\");
    normalise_folder(p.path);
    os::folder_walk walk;
    if (!walk.start(path_text(p.path))) return folder_unreadable(p.path, read);
    own_files own;
    note_single_output(own, p.save);
    const tree_filter filter(filters);
    if (!read_folder_level(walk.current(), "", tree, filter, own, watch.progress))
        return folder_unreadable(p.path, read);
    unread_folders unread;
    const bool whole = read_whole_tree(tree, p, run, walk, filter, own, unread);
    skipped.insert(skipped.end(), unread.begin(), unread.end());
    failures += static_cast<int>(unread.size());
    if (!whole) {
        ++failures;
        report_skipped(run, p.path, build_source_unreadable);
    }
    place.folder = p.path;
    return run.cancelled() ? build_cancelled : build_ok;
}

build_result write_single_listing(kkfile_tree& tree, const listing_parameters& p, const build_watcher& watch,
                                  row_lookups& lookups, std::vector<std::string>& skipped) {
    const build_run run{watch, skipped, lookups};
    listing_template tpl(p, false);
    return finish_single_listing(tree, p, run, tpl);
}

build_outcome build_listing(listing_parameters p, const build_watcher& watch) {
    if (p.changes_from.length() > 0) return build_changes(std::move(p), watch);
    build_outcome read;
    std::vector<std::string> skipped;
    const build_result code = make_listing(p, watch, skipped, read);
    if (watch.folder_skipped)
        for (const std::string& folder : skipped) watch.folder_skipped(folder);
    const std::uint64_t lines_skipped = read.lines_skipped;
    const bool digests_counted = read.digests_counted;
    const std::uint64_t digests_read = read.digests_read, digests_reused = read.digests_reused;
    build_outcome outcome = outcome_of(code, p, std::move(read));
    outcome.lines_skipped = lines_skipped;
    outcome.digests_counted = digests_counted;
    outcome.digests_read = digests_read;
    outcome.digests_reused = digests_reused;
    return outcome;
}

build_outcome write_tree_listing(kkfile_tree& tree, listing_parameters p, bool links_to_source,
                                 const build_watcher& watch) {
    p.subfolders = 1;
    p.one_file = 1;
    p.path.replace("/", "\\");
    p.save.replace("/", "\\");
    if (links_to_source) normalise_folder(p.path);
    row_lookups lookups(p);
    std::vector<std::string> skipped;
    const build_run run{watch, skipped, lookups};
    const kkval current = current_folder();
    place_output(p);
    if (links_to_source) {
        set_link_base(p, absolute_below(p.path, current), current);
    } else {
        // no folder of this disk holds what is shown: links lead nowhere
        // but to the names, relative to the page
        p.link_base = p.base_url.length() > 0 ? link_base_at_url(p.base_url, {}, p.links) : kkval("");
    }
    listing_template tpl(p, false);
    const build_result code = finish_single_listing(tree, p, run, tpl);
    if (watch.folder_skipped)
        for (const std::string& folder : skipped) watch.folder_skipped(folder);
    return outcome_of(code, p, {});
}

}  // namespace brevano
