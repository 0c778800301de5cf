#include "listing/entry_changes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace brevano {

namespace {

// What differs between two entries under one path (or one entry moved).
std::uint8_t differences(const snapshot_entry& was, const snapshot_entry& is, const change_options& options) {
    if (was.kind != is.kind) return changed_kind;
    if (is.kind == entry_kind::folder) return 0;
    std::uint8_t fields = 0;
    if (was.size != is.size) fields |= changed_size;
    if (was.modified != is.modified) fields |= changed_date;
    if (options.compare_digests && !was.digest.empty() && !is.digest.empty() && was.digest != is.digest)
        fields |= changed_digest;
    return fields;
}

bool has_identity(const snapshot_entry& e) { return e.device != 0 || e.inode != 0; }

// Whether two entries of one identity are one file moved: a system hands a
// removed file's number to the next file made, so a new file would pass
// for the old one renamed. A rename keeps the date; a file made anew has
// its own.
bool same_file(const snapshot_entry& was, const snapshot_entry& is) {
    return was.kind == is.kind && was.modified == is.modified;
}

// A file whose content can say it is another file moved: an empty file
// says nothing, every empty file has the same digest.
bool pairs_by_digest(const snapshot_entry& e, const change_options& options) {
    return options.compare_digests && e.kind == entry_kind::file && e.size > 0 && !e.digest.empty();
}

// Pairs the added entries that are removed ones moved: each removed entry
// is taken at most once, the first added entry that fits taking it.
void pair_renames(std::vector<snapshot_entry>& removed, std::vector<snapshot_entry>& added,
                  const change_options& options, std::vector<entry_change>& out) {
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> by_identity;
    std::map<std::pair<std::string, std::uint64_t>, std::vector<std::size_t>> by_digest;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        const snapshot_entry& e = removed[i];
        if (has_identity(e)) by_identity.emplace(std::make_pair(e.device, e.inode), i);
        if (pairs_by_digest(e, options)) by_digest[{e.digest, e.size}].push_back(i);
    }
    std::vector<bool> taken(removed.size(), false);
    auto pair_with = [&](snapshot_entry& is, std::size_t i) {
        taken[i] = true;
        entry_change c;
        c.kind = change_kind::renamed;
        c.fields = differences(removed[i], is, options);
        c.old_entry = std::move(removed[i]);
        c.new_entry = std::move(is);
        out.push_back(std::move(c));
    };
    std::vector<snapshot_entry> unpaired;
    for (snapshot_entry& is : added) {
        if (has_identity(is)) {
            const auto found = by_identity.find({is.device, is.inode});
            if (found != by_identity.end() && !taken[found->second] && same_file(removed[found->second], is)) {
                pair_with(is, found->second);
                continue;
            }
        }
        if (pairs_by_digest(is, options)) {
            const auto found = by_digest.find({is.digest, is.size});
            if (found != by_digest.end()) {
                const auto free = std::find_if(found->second.begin(), found->second.end(),
                                               [&taken](std::size_t i) { return !taken[i]; });
                if (free != found->second.end()) {
                    pair_with(is, *free);
                    continue;
                }
            }
        }
        unpaired.push_back(std::move(is));
    }
    for (snapshot_entry& is : unpaired) {
        entry_change c;
        c.kind = change_kind::added;
        c.new_entry = std::move(is);
        out.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (taken[i]) continue;
        entry_change c;
        c.kind = change_kind::removed;
        c.old_entry = std::move(removed[i]);
        out.push_back(std::move(c));
    }
}

bool is_file(const snapshot_entry& e) { return e.kind == entry_kind::file; }

}  // namespace

std::vector<entry_change> compare_entries(const entry_stream& old_entries, const entry_stream& new_entries,
                                          const change_options& options) {
    std::vector<entry_change> out;
    std::vector<snapshot_entry> removed, added;
    snapshot_entry was, is;
    bool more_old = old_entries(was), more_new = new_entries(is);
    while (more_old || more_new) {
        const int order = !more_old ? 1 : !more_new ? -1 : compare_snapshot_paths(was.path, is.path);
        if (order < 0) {
            removed.push_back(std::move(was));
            more_old = old_entries(was);
        } else if (order > 0) {
            added.push_back(std::move(is));
            more_new = new_entries(is);
        } else {
            if (const std::uint8_t fields = differences(was, is, options)) {
                entry_change c;
                c.fields = fields;
                c.old_entry = std::move(was);
                c.new_entry = std::move(is);
                out.push_back(std::move(c));
            }
            more_old = old_entries(was);
            more_new = new_entries(is);
        }
    }
    pair_renames(removed, added, options, out);
    std::stable_sort(out.begin(), out.end(), [](const entry_change& a, const entry_change& b) {
        return compare_snapshot_paths(a.shown().path, b.shown().path) < 0;
    });
    return out;
}

void change_totals::add(const entry_change& c) {
    switch (c.kind) {
    case change_kind::added: ++added; break;
    case change_kind::removed: ++removed; break;
    case change_kind::changed: ++changed; break;
    case change_kind::renamed: ++renamed; break;
    }
    // bytes are those of files: what came with them and what went
    const std::uint64_t before = c.kind != change_kind::added && is_file(c.old_entry) ? c.old_entry.size : 0;
    const std::uint64_t after = c.kind != change_kind::removed && is_file(c.new_entry) ? c.new_entry.size : 0;
    if (after > before) bytes_added += after - before;
    if (before > after) bytes_removed += before - after;
}

void change_totals::add(const change_totals& t) {
    added += t.added;
    removed += t.removed;
    changed += t.changed;
    renamed += t.renamed;
    bytes_added += t.bytes_added;
    bytes_removed += t.bytes_removed;
}

}  // namespace brevano
