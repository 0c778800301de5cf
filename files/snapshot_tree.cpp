/*
 * Turns a snapshot file into a tree. Each run's entries are read in stored order and placed by
 * their "/" paths. When digests are asked for, the stored ones are gathered into one kind.
 */
#include "files/snapshot_tree.h"

#include "platform/file_attributes.h"

namespace brevano {

snapshot_failure read_snapshot_tree(const std::string& path, kkfile_tree& tree, std::string& reason,
                                    stored_digests* digests) {
    snapshot_reader reader;
    if (!reader.open(path)) {
        reason = reader.reason();
        return reader.failure();
    }
    // Only with more than one run does each run get a top folder named by its label. A single run
    // lands at the top, and no runs leave the tree empty.
    const bool labelled = reader.runs().size() > 1;
    for (const snapshot_run& run : reader.runs()) {
        std::string prefix;
        if (labelled) {
            kkfile_node* top = tree.make_node(run.label);
            top->is_folder = 1;
            top->time = static_cast<std::int32_t>(run.time);
            place_by_path(tree, top, 0, '/');
            prefix = run.label + "/";
        }
        // With no kind asked, the first run with a non-empty kind sets it. Example: runs of sha1,
        // then sha256, keep only the sha1 digests.
        if (digests && digests->kind.empty()) digests->kind = run.digest_kind;
        const bool digests_kept = digests && !run.digest_kind.empty() && run.digest_kind == digests->kind;
        snapshot_entries entries = reader.entries(run);
        for (snapshot_entry e; entries.next(e);) {
            kkfile_node* n = tree.make_node(prefix + e.path);
            n->is_folder = e.kind == entry_kind::folder ? 1 : 0;
            n->size = e.size;
            n->time = e.modified;
            if (e.kind == entry_kind::link) n->attributes |= file_attribute_link;
            // The digest is keyed to the node place_by_path returns, which may differ from the one
            // made.
            n = place_by_path(tree, n, 0, '/');
            if (digests_kept && !e.digest.empty()) digests->taken[n] = file_digest{digest_outcome::digest, e.digest};
        }
        // A failure part-way returns at once, leaving the tree with the entries placed so far.
        if (entries.failure() != snapshot_failure::none) {
            reason = entries.reason();
            return entries.failure();
        }
    }
    // emplace leaves taken digests as they are and marks every other file as no_data.
    if (digests && !digests->kind.empty())
        for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
            if (!n->is_folder) digests->taken.emplace(n, file_digest{digest_outcome::no_data, {}});
    return snapshot_failure::none;
}

}  // namespace brevano
