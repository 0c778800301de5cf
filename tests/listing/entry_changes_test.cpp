/*
 * Tests compare_entries, which reads an old and a new snapshot as pull streams and returns change
 * records, and change_totals, which sums those records. The helpers build snapshot_entry values,
 * wrap vectors as streams, and turn each record into one text line, so that each case in the table
 * is a plain list of strings to compare. The totals test adds every record of one comparison to a
 * single change_totals.
 */
#include "listing/entry_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

// A nonzero inode also sets device to 7, so two entries built with the same inode share both
// fields. An inode of zero leaves device at zero too.
snapshot_entry file(std::string path, std::uint64_t size, std::int64_t modified, std::string digest = "",
                    std::uint64_t inode = 0) {
    snapshot_entry e;
    e.path = std::move(path);
    e.kind = entry_kind::file;
    e.size = size;
    e.modified = modified;
    e.device = inode ? 7 : 0;
    e.inode = inode;
    e.digest = std::move(digest);
    return e;
}

// Built through file() with size zero and no digest, then given the folder kind. The default time
// is 100.
snapshot_entry folder(std::string path, std::int64_t modified = 100, std::uint64_t inode = 0) {
    snapshot_entry e = file(std::move(path), 0, modified, "", inode);
    e.kind = entry_kind::folder;
    return e;
}

entry_stream stream_of(const std::vector<snapshot_entry>& entries) {
    // The lambda's call operator is const, so the position lives behind a shared pointer that the
    // call can still advance. The vector is captured by copy, so the stream outlives its argument.
    auto next = std::make_shared<std::size_t>(0);
    return [entries, next](snapshot_entry& out) {
        // At the end the stream returns false and leaves out untouched.
        if (*next == entries.size()) return false;
        out = entries[(*next)++];
        return true;
    };
}

// A record as one line: its kind, its path (old -> new for a rename) and
// the fields that changed.
std::string line_of(const entry_change& c) {
    // Indexed by the value of change_kind, so this order must match the enum's order.
    static const char* const kinds[] = {"added", "removed", "changed", "renamed"};
    std::string line = kinds[static_cast<int>(c.kind)];
    line += " ";
    if (c.kind == change_kind::renamed) line += c.old_entry.path + " -> ";
    line += c.shown().path;
    if (c.fields & changed_size) line += " size";
    if (c.fields & changed_date) line += " date";
    if (c.fields & changed_digest) line += " digest";
    if (c.fields & changed_kind) line += " kind";
    return line;
}

std::vector<std::string> lines_of(const std::vector<entry_change>& changes) {
    std::vector<std::string> lines;
    for (const entry_change& c : changes) lines.push_back(line_of(c));
    return lines;
}

struct change_case {
    const char* label;
    std::vector<snapshot_entry> old_entries, new_entries;
    std::vector<std::string> expected;
};

TEST(EntryChanges, TableOfCases) {
    // Two different 64-character digests. An empty digest means the side has none.
    const std::string d1(64, 'a'), d2(64, 'b');
    // Worked readings of the table: folder a's time 100 becoming 999 gives no record; "grown" 1→9
    // bytes, time 1→5 gives "changed a size date"; same inode with time 1→9 is no rename but an
    // add and a remove; a digest match pairs one removed entry with only the first new one.
    const change_case cases[] = {
        {"unchanged", {folder("a"), file("a/x", 5, 10, d1)}, {folder("a", 999), file("a/x", 5, 10, d1)}, {}},
        {"added", {file("a", 1, 1)}, {file("a", 1, 1), file("b", 2, 2)}, {"added b"}},
        {"removed", {file("a", 1, 1), file("b", 2, 2)}, {file("b", 2, 2)}, {"removed a"}},
        {"grown", {file("a", 1, 1)}, {file("a", 9, 5)}, {"changed a size date"}},
        {"touched", {file("a", 1, 1)}, {file("a", 1, 5)}, {"changed a date"}},
        {"digest changed with the same size and date", {file("a", 3, 1, d1)}, {file("a", 3, 1, d2)},
         {"changed a digest"}},
        {"one side without digests compares none", {file("a", 3, 1, d1)}, {file("a", 3, 1)}, {}},
        {"file became folder", {file("a", 4, 1), file("b", 1, 1)}, {folder("a"), file("a/c", 1, 1), file("b", 1, 1)},
         {"changed a kind", "added a/c"}},
        {"renamed by identity", {file("old", 5, 1, "", 42)}, {file("new", 5, 1, "", 42)}, {"renamed old -> new"}},
        {"renamed by identity and grown, same date", {file("old", 5, 1, "", 42)}, {file("z/new", 8, 1, "", 42)},
         {"renamed old -> z/new size"}},
        {"renamed by digest", {file("old", 5, 1, d1)}, {file("new", 5, 3, d1)}, {"renamed old -> new date"}},
        {"empty files are not paired by digest", {file("old", 0, 1, d1)}, {file("new", 0, 1, d1)},
         {"added new", "removed old"}},
        {"identity reused by a file made anew", {file("old", 5, 1, "", 42)}, {file("new", 5, 9, "", 42)},
         {"added new", "removed old"}},
        {"identity reused by another kind", {file("old", 5, 1, "", 42)}, {folder("new", 1, 42)},
         {"added new", "removed old"}},
        {"each removed entry pairs once", {file("old", 5, 1, d1)}, {file("n1", 5, 1, d1), file("n2", 5, 1, d1)},
         {"renamed old -> n1", "added n2"}},
        {"records in tree order, slash first", {file("a.b", 1, 1)}, {folder("a"), file("a/z", 1, 1), file("a.b", 1, 1)},
         {"added a", "added a/z"}},
    };
    for (const change_case& c : cases) {
        // The label names the failing case in the report.
        SCOPED_TRACE(c.label);
        // Records are expected in tree order, where "a/z" sorts before "a.b".
        EXPECT_EQ(lines_of(compare_entries(stream_of(c.old_entries), stream_of(c.new_entries))), c.expected);
    }
}

TEST(EntryChanges, TotalsCountBytesThatCameAndWent) {
    // a (10 bytes) goes, d (5) comes, b shrinks 100→60 and c grows 7→9. That gives bytes_added of
    // 5 + 2 and bytes_removed of 10 + 40, with b and c as the two changed.
    const auto changes = compare_entries(stream_of({file("a", 10, 1), file("b", 100, 1), file("c", 7, 1)}),
                                         stream_of({file("b", 60, 2), file("c", 9, 1), file("d", 5, 1)}));
    change_totals t;
    for (const entry_change& c : changes) t.add(c);
    EXPECT_EQ(t.added, 1);
    EXPECT_EQ(t.removed, 1);
    EXPECT_EQ(t.changed, 2);
    EXPECT_EQ(t.bytes_added, 5u + 2u);
    EXPECT_EQ(t.bytes_removed, 10u + 40u);
}

}  // namespace
}  // namespace brevano
