#include "listing/listing_snapshot.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/product.h"
#include "files/snapshot_writer.h"
#include "files/value_text.h"
#include "platform/library_file_access.h"
#include "platform/os_calls.h"

namespace brevano {

namespace {

// The node's path below the top of the tree, names joined by "/".
std::string path_of(const kkfile_node& n) {
    std::string path = text_of(n.name);
    for (const kkfile_node* a = n.parent(); a; a = a->parent()) path = text_of(a->name) + "/" + path;
    return path;
}

entry_kind kind_of(const kkfile_node& n) {
    if (n.attributes & file_attribute_link) return entry_kind::link;
    return n.is_folder ? entry_kind::folder : entry_kind::file;
}

const char* digest_name(os::digest_kind kind) {
    switch (kind) {
    case os::digest_kind::sha1: return "sha1";
    case os::digest_kind::md5: return "md5";
    case os::digest_kind::sha256: break;
    }
    return "sha256";
}

}  // namespace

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
    if (p.snapshot_file.length() == 0) return true;
    file_ = text_of(p.snapshot_file);
    auto writer = std::make_unique<snapshot_writer>();
    if (!writer->open(file_)) {
        failed.code = snapshot_result(writer->failure());
        failed.path = native_file_name(file_);
        failed.system_error = writer->reason();
        return false;
    }
    writer_ = std::move(writer);
    rehash_ = p.rehash;
    run_.label = text_of(listed_name_of(p.path));
    run_.source = native_file_name(text_of(p.path));
    run_.time = os::now();
    run_.settings = p.settings_text;
    run_.program_version = product_version;
    run_.digest_kind = p.checksum ? digest_name(*p.checksum) : "";
    return true;
}

file_digests listing_snapshot::known_digests(const kkfile_tree& tree, os::digest_kind kind) {
    file_digests known;
    snapshot_run previous;
    if (!writer_ || rehash_ || !writer_->previous_run(run_.label, previous) || previous.digest_kind != digest_name(kind))
        return known;
    // the previous run's files with a digest, by path; what the walk found
    // then is matched against them
    std::unordered_map<std::string, snapshot_entry> before;
    snapshot_entries entries = writer_->entries(previous);
    for (snapshot_entry e; entries.next(e);)
        if (e.kind == entry_kind::file && !e.digest.empty()) before.emplace(e.path, std::move(e));
    if (before.empty()) return known;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (n->is_folder || !n->valid) continue;
        const auto found = before.find(path_of(*n));
        if (found == before.end()) continue;
        const snapshot_entry& e = found->second;
        const auto id = identities_.find(n);
        const entry_identity now = id == identities_.end() ? entry_identity{} : id->second;
        if (e.size != n->size || e.modified != n->time || e.device != now.device || e.inode != now.inode) continue;
        // Dates are whole seconds: a file written in the second its digest
        // was taken, after it was read, kept its size and date and still
        // changed. One dated at or after the run that read it is read again.
        if (e.modified >= previous.time) continue;
        file_digest d;
        d.outcome = digest_outcome::digest;
        d.hex = e.digest;
        known.emplace(n, std::move(d));
    }
    return known;
}

bool listing_snapshot::save(const kkfile_tree& tree, const file_digests* digests, build_outcome& failed) {
    if (!writer_) return true;
    std::vector<std::pair<std::string, const kkfile_node*>> order;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) order.emplace_back(path_of(*n), n);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return compare_snapshot_paths(a.first, b.first) < 0; });
    bool ok = writer_->begin_run(run_);
    snapshot_entry e;
    for (std::size_t i = 0; ok && i < order.size(); ++i) {
        const kkfile_node& n = *order[i].second;
        e.path = std::move(order[i].first);
        e.kind = kind_of(n);
        e.size = n.is_folder ? 0 : n.size;
        e.modified = n.time;
        const auto id = identities_.find(&n);
        e.device = id == identities_.end() ? 0 : id->second.device;
        e.inode = id == identities_.end() ? 0 : id->second.inode;
        e.digest.clear();
        if (digests) {
            const auto d = digests->find(&n);
            if (d != digests->end() && d->second.outcome == digest_outcome::digest) e.digest = d->second.hex;
        }
        ok = writer_->add(e);
    }
    if (ok) ok = writer_->commit();
    if (ok) return true;
    failed.code = snapshot_result(writer_->failure());
    failed.path = native_file_name(file_);
    failed.system_error = writer_->reason();
    writer_.reset();  // rolls back
    return false;
}

}  // namespace brevano
