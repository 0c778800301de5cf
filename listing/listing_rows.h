#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kkhash_array.h"
#include "files/file_tree.h"
#include "listing/folder_totals.h"
#include "listing/listing_parameters.h"
#include "listing/row_lookups.h"
#include "template/variable_source.h"

namespace brevano {

// The template variables of a listing (the 62 of every style and those
// beside them: other escapes, the listed folder, the trail), answered from one small record
// per row of the ordered tree: the all, files and folders families of
// parallel lists, the three row lists and the single values. An element's
// text is made only when the template asks for it, so a listing costs the
// same few bytes a row whichever variables its style names; the counts,
// totals and single values are known from the start.
//
// Rows are the tree's nodes in pre-order, its end markers included; the
// tree must stay as it is while the rows are read.
class listing_rows : public variable_source {
public:
    // The look-ups are those the run shares, or the listing's own when
    // shared is null.
    listing_rows(const kkfile_tree& tree, const listing_parameters& p, row_lookups* shared = nullptr);
    ~listing_rows() override;
    listing_rows(const listing_rows&) = delete;
    listing_rows& operator=(const listing_rows&) = delete;

    variable find(const kkval& name) const override;
    std::int32_t count(variable v) const override;
    void append_text(variable v, std::int32_t i, kkchar& out) const override;
    std::int64_t number(variable v, std::int32_t i) const override;

    // Every variable under its name as a list of values: counters, flags
    // and the integer settings as integers, everything else as text.
    void fill(kkhash_array& store) const;

private:
    struct row {
        const kkfile_node* node;
        std::int32_t counter;  // within the all family; 0 for an end marker
        std::int32_t kind;     // a file's kind, from the look-ups
    };
    // One folder of the trail: its name and the link to its listing.
    struct trail_step {
        kkval name;
        kkval name_html;
        kkval url;
    };

    const row& row_of(variable v, std::int32_t i) const;
    bool is_number(variable v) const;
    void row_text(int member, const row& r, kkchar& out) const;
    void time_text(const kkfile_node& n, kkchar& out) const;
    void append_escaped_for(int member, const kkval& text, kkchar& out) const;
    void describe_listed(kkval& name, kkval& path) const;
    kkval icon_styles() const;
    kkval readme() const;
    kkval make_trail();
    void relative_path(const kkfile_node& n) const;
    void link_of(const kkfile_node& n, kkchar& out) const;
    const row_lookups::file_kind& kind_of(const row& r) const;
    void add_totals();
    void set_site_singles();
    void append_tree_size(int member, const subtree_totals& t, kkchar& out) const;

    const listing_parameters& p_;
    std::vector<row> rows_;
    std::vector<std::int32_t> files_, folders_;  // their rows
    std::vector<kkval> singles_;
    std::unordered_map<const kkfile_node*, subtree_totals> folder_totals_;  // a folder row's subtree
    subtree_totals top_totals_;
    std::vector<trail_step> trail_;
    std::unique_ptr<row_lookups> own_lookups_;
    row_lookups* lookups_;
    bool local_times_ = true;

    // Neighbouring rows share a time or a folder: the last ones made.
    mutable bool last_time_known_ = false;
    mutable std::int64_t last_time_ = 0;
    mutable kkval last_time_text_ = kkval("");
    mutable const kkfile_node* path_parent_ = nullptr;
    mutable bool path_known_ = false;
    mutable kkval rel_path_ = kkval("");
    mutable kkval rel_path_html_ = kkval("");
    mutable kkval rel_path_link_ = kkval("");  // encoded as links are
    mutable kkval scratch_ = kkval("");
};

}  // namespace brevano
