/*
 * Keeps a listing's run in its snapshot file through a snapshot_writer. open takes the file and
 * fills run_ with the label, source, time, settings and digest kind; known_digests then offers the
 * previous run's digests for unchanged files, and save writes every entry of the tree and commits.
 * The identities the walk stores through identities() are read back by both known_digests and
 * save. A failed open or save leaves writer_ null, so later calls do nothing.
 */
#include "listing/listing_snapshot.h"

#include <utility>

#include "core/product.h"
#include "files/snapshot_order.h"
#include "files/snapshot_writer.h"
#include "files/value_text.h"
#include "platform/library_file_access.h"
#include "platform/os_calls.h"

namespace brevano {

// Both unopenable and none fall through to build_snapshot_unopenable.
build_result snapshot_result(snapshot_failure failure) {
    switch (failure) {
    case snapshot_failure::not_snapshot: return build_snapshot_foreign;
    case snapshot_failure::damaged: return build_snapshot_damaged;
    case snapshot_failure::newer_schema: return build_snapshot_newer;
    case snapshot_failure::locked: return build_snapshot_locked;
    case snapshot_failure::write_failed: return build_snapshot_unwritten;
    case snapshot_failure::unopenable:
    case snapshot_failure::none: break;
    }
    return build_snapshot_unopenable;
}

listing_snapshot::listing_snapshot() = default;
listing_snapshot::~listing_snapshot() = default;

bool listing_snapshot::open(const listing_parameters& p, build_outcome& failed) {
    // An empty name means no snapshot: writer_ stays null, so known_digests returns nothing and
    // save returns true.
    if (p.snapshot_file.length() == 0) return true;
    file_ = text_of(p.snapshot_file);
    auto writer = std::make_unique<snapshot_writer>();
    if (!writer->open(file_)) {
        failed.code = snapshot_result(writer->failure());
        failed.path = native_file_name(file_);
        failed.system_error = writer->reason();
        return false;
    }
    // The writer is kept only once it opened, which is what active() tests.
    writer_ = std::move(writer);
    rehash_ = p.rehash;
    run_.label = text_of(listed_name_of(p.path));
    run_.source = native_file_name(text_of(p.path));
    run_.time = os::now();
    run_.settings = p.settings_text;
    run_.program_version = product_version;
    // Without a checksum the kind is empty, so a later run reuses digests only if it also records
    // an empty kind.
    run_.digest_kind = p.checksum ? digest_kind_name(*p.checksum) : "";
    return true;
}

file_digests listing_snapshot::known_digests(const kkfile_tree& tree, os::digest_kind kind) {
    file_digests known;
    snapshot_run previous;
    // Nothing is reused under rehash, without a previous run for the same label, or when that run
    // took another kind of digest.
    if (!writer_ || rehash_ || !writer_->previous_run(run_.label, previous) || previous.digest_kind != digest_kind_name(kind))
        return known;
    // the previous run streams in the order the tree is visited in: the two
    // are joined side by side, one entry of the run held at a time
    snapshot_entries entries = writer_->entries(previous);
    known.reserve(static_cast<std::size_t>(previous.entry_count));
    snapshot_entry e;
    bool more = entries.next(e);
    visit_in_snapshot_order(tree, [&](const kkfile_node& n, const std::string& path) {
        while (more && compare_snapshot_paths(e.path, path) < 0) more = entries.next(e);
        if (!more) return false;
        // Folders, invalid nodes, non-file entries, empty digests and unmatched paths are passed
        // over without a digest.
        if (n.is_folder || !n.valid || e.kind != entry_kind::file || e.digest.empty() || e.path != path) return true;
        const entry_identity now = identity_of(n);
        // A node with no recorded identity gets a default one, so its device and inode must match
        // those defaults.
        if (e.size != n.size || e.modified != n.time || e.device != now.device || e.inode != now.inode) return true;
        // Dates are whole seconds: a file written in the second its digest
        // was taken, after it was read, kept its size and date and still
        // changed. One dated at or after the run that read it is read again.
        if (e.modified >= previous.time) return true;
        file_digest d;
        d.outcome = digest_outcome::digest;
        d.hex = e.digest;
        known.emplace(&n, std::move(d));
        return true;
    });
    return known;
}

bool listing_snapshot::save(const kkfile_tree& tree, const file_digests* digests, build_outcome& failed) {
    if (!writer_) return true;
    bool ok = writer_->begin_run(run_);
    snapshot_entry e;
    if (ok)
        visit_in_snapshot_order(tree, [&](const kkfile_node& n, const std::string& path) {
            snapshot_entry_of(n, path, digests, &identities_, e);
            // A false add stops the walk and skips the commit.
            ok = writer_->add(e);
            return ok;
        });
    if (ok) ok = writer_->commit();
    if (ok) return true;
    failed.code = snapshot_result(writer_->failure());
    failed.path = native_file_name(file_);
    failed.system_error = writer_->reason();
    writer_.reset();  // rolls back
    return false;
}

entry_identity listing_snapshot::identity_of(const kkfile_node& n) const {
    const auto found = identities_.find(&n);
    // A default identity when the walk recorded none for this node.
    return found == identities_.end() ? entry_identity{} : found->second;
}

}  // namespace brevano
