#include "listing/build_changes.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/archive_kind.h"
#include "files/file_digests.h"
#include "files/file_tree.h"
#include "files/snapshot_order.h"
#include "files/snapshot_reader.h"
#include "files/value_text.h"
#include "listing/build_listing.h"
#include "listing/change_rows.h"
#include "listing/entry_changes.h"
#include "listing/read_remote.h"
#include "platform/access_failure.h"
#include "platform/library_file_access.h"

namespace brevano {

namespace {

namespace fs = std::filesystem;

// One source of one side: its label, the kind of its digests ("" for
// none) and its entries in the shared order.
struct side_run {
    std::string label;
    std::string digest_kind;
    std::string source;
    std::function<entry_stream()> open;  // a fresh stream of its entries
};

// One side of a comparison: a snapshot file's runs, or one live source.
struct change_side {
    std::string named;  // as the user named it
    std::unique_ptr<snapshot_reader> snapshot;
    std::vector<snapshot_entry> live;  // a live source's entries, in the shared order
    std::vector<std::string> without_digest;  // a live source's files whose digest failed, as reported
    std::vector<side_run> runs;
    // the first failure of a snapshot's stream, found as it is read
    snapshot_failure stream_failure = snapshot_failure::none;
    std::string stream_reason;
};

build_outcome failed(build_result code, const std::string& path, const std::string& reason) {
    build_outcome o;
    o.code = code;
    o.path = path;
    o.system_error = reason;
    return o;
}

build_result code_of(snapshot_failure failure) {
    return failure == snapshot_failure::newer_schema ? build_changes_newer_snapshot : build_changes_unreadable;
}

// The words of a snapshot's failure, with SQLite's or the system's after them.
std::string failure_text(snapshot_failure failure, const std::string& reason) {
    std::string text;
    switch (failure) {
    case snapshot_failure::not_snapshot: text = "it is no snapshot file"; break;
    case snapshot_failure::damaged: text = "the snapshot file is damaged"; break;
    case snapshot_failure::newer_schema: text = "a later version of the program wrote it"; break;
    case snapshot_failure::locked: text = "another program holds it locked"; break;
    default: return reason;
    }
    return reason.empty() ? text : text + ": " + reason;
}

// The last part of a path ("\\" or "/" separated): a live source's label.
std::string last_part(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entries of a tree as a listing read it, with their digests and
// identities, in the shared order.
void entries_of(const kkfile_tree& tree, const file_digests* digests, const entry_identities& identities,
                std::vector<snapshot_entry>& out) {
    visit_in_snapshot_order(tree, [&](const kkfile_node& n, const std::string& path) {
        out.emplace_back();
        snapshot_entry_of(n, path, digests, &identities, out.back());
        return true;
    });
}

// Reads a live source (a folder or an archive) whole, as a listing of the
// whole tree in one file would, into side.
build_outcome read_live(const listing_parameters& p, const kkval& source, const build_watcher& watch,
                        change_side& side) {
    listing_parameters q = p;
    q.changes_from = "";
    // a side is read, never kept: a snapshot written while the other side
    // is still to be read from the same file would change what is compared
    q.snapshot_file = "";
    q.path = source;
    const bool remote = is_remote_source(source);
    kkfile_node found;
    kkval stat_path(source);
    const bool exists = !remote && stat(found, stat_path);
    const std::string path = native_file_name(path_text(source));
    if (!remote && !exists) return failed(build_changes_unreadable, path, file_read_failure(path));
    q.source = exists && found.is_folder ? source_kind::folder : source_kind::archive;
    // a file that is neither a snapshot nor an archive is named as such,
    // not as an archive whose kind is unknown
    if (q.source == source_kind::archive && !remote && archive_kind_of(source) == archive_kind::unknown)
        return failed(build_changes_unreadable, path, "it is no snapshot file, folder or archive");
    q.subfolders = 1;
    q.one_file = 1;
    q.site_folder = "";
    std::vector<snapshot_entry>& live = side.live;
    std::size_t failed_digests = 0;
    // which file each entry is, so that a rename is found by identity too
    entry_identities identities;
    q.take_identities = &identities;
    q.take_tree = [&live, &failed_digests, &identities](kkfile_tree& tree, const listing_parameters& taken) {
        entries_of(tree, taken.digests, identities, live);
        if (taken.digests)
            for (const auto& [node, digest] : *taken.digests)
                if (digest_failed(digest.outcome)) ++failed_digests;
        return static_cast<int>(build_tree_taken);
    };
    // what was not read would show as removed: a side read in part is
    // refused; a file without its digest is only compared without it
    std::vector<std::string> skipped;
    build_watcher walk = watch;
    walk.folder_skipped = [&skipped](const std::string& what) { skipped.push_back(what); };
    build_outcome read = build_listing(q, walk);
    if (read.code != build_tree_taken) return read;
    if (skipped.size() > failed_digests)
        return failed(build_changes_incomplete, native_file_name(source.text()), skipped.front());
    side.without_digest = std::move(skipped);
    side_run run;
    run.label = last_part(text_of(source));
    run.source = text_of(source);
    if (p.checksum) run.digest_kind = digest_kind_name(*p.checksum);
    run.open = [&live]() -> entry_stream {
        auto next = std::make_shared<std::size_t>(0);
        return [&live, next](snapshot_entry& out) {
            if (*next == live.size()) return false;
            out = live[(*next)++];
            return true;
        };
    };
    side.runs.push_back(std::move(run));
    return {};
}

// Opens a side: a snapshot file, or a live source read now.
build_outcome open_side(const listing_parameters& p, const kkval& named, const build_watcher& watch,
                        change_side& side) {
    side.named = text_of(named);
    const std::string path = native_file_name(path_text(named).c_str());
    if (!is_snapshot_file(path)) return read_live(p, named, watch, side);
    side.snapshot = std::make_unique<snapshot_reader>();
    snapshot_reader& reader = *side.snapshot;
    if (!reader.open(path)) return failed(code_of(reader.failure()), path, failure_text(reader.failure(), reader.reason()));
    for (const snapshot_run& r : reader.runs()) {
        side_run run;
        run.label = r.label;
        run.digest_kind = r.digest_kind;
        run.source = r.source;
        run.open = [&side, &reader, r]() -> entry_stream {
            auto entries = std::make_shared<snapshot_entries>(reader.entries(r));
            return [&side, entries](snapshot_entry& out) {
                if (entries->next(out)) return true;
                if (entries->failure() != snapshot_failure::none && side.stream_failure == snapshot_failure::none) {
                    side.stream_failure = entries->failure();
                    side.stream_reason = entries->reason();
                }
                return false;
            };
        };
        side.runs.push_back(std::move(run));
    }
    return {};
}

entry_stream no_entries() {
    return [](snapshot_entry&) { return false; };
}

// The stream of run with every path under its label's folder.
entry_stream under_label(const side_run& run) {
    entry_stream inner = run.open();
    const std::string prefix = run.label + "/";
    return [inner, prefix](snapshot_entry& out) {
        if (!inner(out)) return false;
        out.path.insert(0, prefix);
        return true;
    };
}

// The records of every pair of runs: one run on each side are compared
// whatever their labels; otherwise runs are matched by label, each under a
// folder of its label.
std::vector<entry_change> compare_sides(const change_side& was, const change_side& is) {
    auto options_of = [](const side_run* a, const side_run* b) {
        change_options o;
        o.compare_digests = a && b && a->digest_kind == b->digest_kind && !a->digest_kind.empty();
        return o;
    };
    if (was.runs.size() == 1 && is.runs.size() == 1)
        return compare_entries(was.runs[0].open(), is.runs[0].open(), options_of(&was.runs[0], &is.runs[0]));
    std::set<std::string> labels;
    for (const side_run& r : was.runs) labels.insert(r.label);
    for (const side_run& r : is.runs) labels.insert(r.label);
    auto find = [](const change_side& side, const std::string& label) -> const side_run* {
        for (const side_run& r : side.runs)
            if (r.label == label) return &r;
        return nullptr;
    };
    std::vector<entry_change> all;
    for (const std::string& label : labels) {
        const side_run *a = find(was, label), *b = find(is, label);
        std::vector<entry_change> part =
            compare_entries(a ? under_label(*a) : no_entries(), b ? under_label(*b) : no_entries(), options_of(a, b));
        std::move(part.begin(), part.end(), std::back_inserter(all));
    }
    return all;
}

// The tree that shows the records: each under its path, with the folders
// above it that hold no record of their own.
void place_records(change_listing& changes, kkfile_tree& tree) {
    for (std::size_t i = 0; i < changes.records.size(); ++i) {
        const snapshot_entry& e = changes.records[i].shown();
        kkfile_node* node = tree.make_node(e.path);
        node->is_folder = e.kind == entry_kind::folder;
        node->size = e.size;
        node->time = e.modified;
        if (e.kind == entry_kind::link) node->attributes |= file_attribute_link;
        node = place_by_path(tree, node, 0, '/');
        changes.record_of[node] = i;
    }
    // a folder made only to hold records is dated by what it holds
    std::unordered_set<const kkfile_node*> dated;
    for (const auto& [node, index] : changes.record_of) dated.insert(node);
    date_folders_by_contents(tree, dated);
}

// A side's stream that failed part-way: its records are not the whole story.
build_outcome stream_failure_of(const change_side& side) {
    if (side.stream_failure == snapshot_failure::none) return {};
    return failed(code_of(side.stream_failure), side.named, failure_text(side.stream_failure, side.stream_reason));
}

// A side named by a relative path, taken from the current folder now: reading
// a live side moves the current folder.
kkval absolute_side(const kkval& named) {
    if (named.length() == 0 || is_remote_source(named)) return named;
    std::error_code error;
    const fs::path path = fs::absolute(fs::u8path(native_file_name(path_text(named))), error);
    return error ? named : kkval(path.u8string().c_str());
}

}  // namespace

build_outcome build_changes(listing_parameters p, const build_watcher& watch) {
    // a comparison keeps nothing: a snapshot asked for with it would not be
    // written, and the run must not look as if it had been
    if (p.snapshot_file.length() > 0)
        return failed(build_snapshot_unopenable, native_file_name(p.snapshot_file.text()),
                      "a comparison keeps no snapshot: take it with a listing of the source (--snapshot without "
                      "--changes)");
    p.changes_from = absolute_side(p.changes_from);
    p.path = absolute_side(p.path);
    change_side was, is;
    const kkval old_side = p.changes_from;
    if (build_outcome o = open_side(p, old_side, watch, was); !o.ok()) return o;
    if (watch.cancelled()) return failed(build_cancelled, "", "");
    if (build_outcome o = open_side(p, p.path, watch, is); !o.ok()) return o;
    if (watch.cancelled()) return failed(build_cancelled, "", "");

    change_listing changes;
    changes.records = compare_sides(was, is);
    for (const change_side* side : {&was, &is})
        if (build_outcome o = stream_failure_of(*side); !o.ok()) return o;
    changes.old_source = was.named;
    changes.new_source = is.named;

    kkfile_tree tree;
    place_records(changes, tree);
    p.changes = &changes;
    p.changes_from = "";
    // links lead into the new side when it is a folder on this disk
    const bool live_folder = !is.snapshot;
    build_outcome written = write_tree_listing(tree, p, live_folder, watch);
    bool digests_missing = false;
    for (const change_side* side : {&was, &is}) {
        for (const std::string& file : side->without_digest) {
            if (watch.folder_skipped) watch.folder_skipped(file);
            digests_missing = true;
        }
    }
    if (written.ok() && digests_missing) written.code = build_changes_without_digests;
    return written;
}

}  // namespace brevano
