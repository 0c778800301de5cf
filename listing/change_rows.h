#pragma once

// The template variables of a listing of changes: those of every listing
// (listing_rows), and beside them what changed for each row and the tallies
// of changes for each folder and the whole page.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/file_tree.h"
#include "listing/entry_changes.h"
#include "listing/listing_parameters.h"
#include "listing/row_lookups.h"
#include "template/variable_source.h"

namespace brevano {

// The records of a comparison placed in the tree that shows them: each
// record's node (folders made only to hold records have none), and the two
// sides as the user named them.
struct change_listing {
    std::vector<entry_change> records;
    std::unordered_map<const kkfile_node*, std::size_t> record_of;
    std::string old_source, new_source;
};

class change_rows : public variable_source {
public:
    // rows are the variables of the same tree's listing, which stay the
    // source of every variable that is not about changes.
    change_rows(const variable_source& rows, const kkfile_tree& tree, const change_listing& changes,
                const listing_parameters& p, row_lookups& lookups);

    variable find(const kkval& name) const override;
    std::int32_t count(variable v) const override;
    void append_text(variable v, std::int32_t i, kkchar& out) const override;
    std::int64_t number(variable v, std::int32_t i) const override;

private:
    struct row {
        const entry_change* change;  // null for a folder that only holds changes, and end markers
        const change_totals* totals;  // of the row's subtree (a file: its own record)
        bool after_first;  // a record with a record before it (a list's separator goes first)
    };
    const row& row_of(int member_family, std::int32_t i) const;
    void append_member(int member, const row& r, kkchar& out) const;
    std::int64_t member_number(int member, const row& r) const;

    const variable_source& rows_;
    const change_listing& changes_;
    const listing_parameters& p_;
    row_lookups& lookups_;
    std::vector<row> all_;
    std::vector<std::int32_t> files_, folders_;
    std::unordered_map<const kkfile_node*, change_totals> totals_;
    change_totals page_totals_;
    const change_totals none_{};
};

}  // namespace brevano
