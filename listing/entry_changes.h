#pragma once

// What changed between two states of one source: two streams of entries in
// the order the snapshot store hands them (byte order of the path, "/"
// before every other byte: a folder's entries follow it), joined side by
// side. Only the changes are kept, so the memory grows with the number of
// changes, never with the number of entries.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/snapshot_entry.h"

namespace brevano {

enum class change_kind : std::uint8_t { added, removed, changed, renamed };

// What differs between the old and the new entry of a changed or renamed
// record, as bits.
enum change_field : std::uint8_t {
    changed_size = 1,
    changed_date = 2,
    changed_digest = 4,
    changed_kind = 8,  // a file became a folder, a folder a link, ...
};

struct entry_change {
    change_kind kind = change_kind::changed;
    std::uint8_t fields = 0;  // change_field bits (changed and renamed records)
    snapshot_entry old_entry;  // removed, changed, renamed: as it was (its path the old one)
    snapshot_entry new_entry;  // added, changed, renamed: as it is

    // The entry the record is shown as: the new one, or the old one for a
    // removed entry.
    const snapshot_entry& shown() const { return kind == change_kind::removed ? old_entry : new_entry; }
};

// Hands the next entry of a stream into out; false at its end.
using entry_stream = std::function<bool(snapshot_entry& out)>;

struct change_options {
    // Digests are compared only when both sides took them of one kind.
    bool compare_digests = true;
};

// The changes from old_entries to new_entries, both in the shared order:
// added, removed and changed records from the join, then the added and
// removed entries that are one entry moved paired as renamed, first by the
// file's identity (device and inode, where both sides have one, with the
// same date: a number the system gave a new file is no rename), then by
// digest and size (files with content only: every empty file shares one
// digest). A folder's date is not compared: it changes with what it holds,
// which the records show. The records come in the shared order of the path
// each is shown under.
std::vector<entry_change> compare_entries(const entry_stream& old_entries, const entry_stream& new_entries,
                                          const change_options& options = {});

// The totals of a set of records: how many of each kind, and the bytes that
// came (added files, files that grew) and went (removed files, files that
// shrank).
struct change_totals {
    std::int64_t added = 0, removed = 0, changed = 0, renamed = 0;
    std::uint64_t bytes_added = 0, bytes_removed = 0;

    void add(const entry_change& c);
    void add(const change_totals& t);
    std::int64_t records() const { return added + removed + changed + renamed; }
};

}  // namespace brevano
