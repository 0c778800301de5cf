/*
 * Extends a listing's template variables with those of a comparison. Own variables are numbered
 * from first_own upward, so find, count, append_text and number look at a variable's number and
 * either answer it or pass it on to the wrapped rows. The constructor adds each record to its
 * node, to every ancestor and to the page. It then walks the tree in preorder and builds one row
 * per node, end markers included, so a row's index in all_ is its position in the walk; files_ and
 * folders_ hold indices into all_. Per-row values come from the row's record and its subtree
 * totals; page values come from page_totals_ and the two source names.
 */
#include "listing/change_rows.h"

#include <charconv>
#include <string_view>

#include "files/time_utils.h"
#include "listing/text_escapes.h"

namespace brevano {

namespace {

// The variables of one row, in each of the all, files and folders
// families, in the order of their names below.
enum member : int {
    // A member's position is both its offset within each family's block of numbers and its index
    // in member_names, so the two lists must change together.
    m_change, m_change_fields, m_change_fields_json, m_has_change, m_change_after_first, m_new_digest, m_is_added, m_is_removed, m_is_changed, m_is_renamed,
    m_size_changed, m_date_changed, m_digest_changed, m_kind_changed,
    m_old_size, m_old_size_units, m_old_size_bytes, m_old_time, m_old_time_iso, m_old_digest, m_old_kind,
    m_old_path, m_old_path_html, m_old_path_json,
    m_count_added, m_count_removed, m_count_changed, m_count_renamed,
    m_bytes_added, m_bytes_added_units, m_bytes_added_bytes, m_bytes_removed, m_bytes_removed_units,
    m_bytes_removed_bytes,
    member_count
};
// Must follow the order of member above; each name becomes a variable by taking the suffix _all,
// _files or _folders.
const char* const member_names[member_count] = {
    "change", "change_fields", "change_fields_json", "has_change", "change_after_first", "new_digest", "is_added", "is_removed", "is_changed", "is_renamed",
    "size_changed", "date_changed", "digest_changed", "kind_changed",
    "old_size", "old_size_units", "old_size_bytes", "old_time", "old_time_iso", "old_digest", "old_kind",
    "old_path", "old_path_html", "old_path_json",
    "count_added", "count_removed", "count_changed", "count_renamed",
    "bytes_added", "bytes_added_units", "bytes_added_bytes", "bytes_removed", "bytes_removed_units",
    "bytes_removed_bytes"};
// Family f owns the numbers first_own + f * member_count onward; all covers every row, while files
// and folders split the rows that are not end markers by is_folder.
const char* const family_names[] = {"all", "files", "folders"};

// The page's values: the totals of every record and the two sides.
enum single : int {
    s_changes_shown, s_count_added, s_count_removed, s_count_changed, s_count_renamed, s_count_changes,
    s_bytes_added, s_bytes_added_units, s_bytes_added_bytes, s_bytes_removed, s_bytes_removed_units,
    s_bytes_removed_bytes, s_old_source, s_old_source_html, s_old_source_json, s_new_source, s_new_source_html,
    s_new_source_json,
    single_count
};
// Page-wide names, in the order of single, used as they stand with no family suffix.
const char* const single_names[single_count] = {
    "changes_shown", "count_added", "count_removed", "count_changed", "count_renamed", "count_changes",
    "bytes_added", "bytes_added_units", "bytes_added_bytes", "bytes_removed", "bytes_removed_units",
    "bytes_removed_bytes", "old_source", "old_source_html", "old_source_json", "new_source", "new_source_html",
    "new_source_json"};

// Numbered above every variable of listing_rows, so that one number names
// one variable of either source.
constexpr int first_own = 1 << 24;
// With 34 members, the singles start at first_own + 102. For example, old_size_files is family 1,
// member 14, so its number is first_own + 48; family_of maps that back to 48 / 34 = 1 and
// member_of to 48 % 34 = 14.
constexpr int first_single = first_own + 3 * member_count;

// Numbers below first_own belong to the wrapped rows and are handed to them unchanged.
bool is_own(int v) { return v >= first_own; }
bool is_single(int v) { return v >= first_single; }
int family_of(int v) { return (v - first_own) / member_count; }
int member_of(int v) { return (v - first_own) % member_count; }

const std::unordered_map<std::string, int>& variable_numbers() {
    // Built once, on first use, holding 3 * member_count + single_count names; emplace keeps the
    // first number if a name were to come twice.
    static const std::unordered_map<std::string, int> numbers = [] {
        std::unordered_map<std::string, int> map;
        for (int f = 0; f < 3; ++f)
            for (int m = 0; m < member_count; ++m)
                map.emplace(std::string(member_names[m]) + "_" + family_names[f], first_own + f * member_count + m);
        for (int s = 0; s < single_count; ++s) map.emplace(single_names[s], first_single + s);
        return map;
    }();
    return numbers;
}

// An end marker (a folder node not marked valid) takes a row in all_ but belongs to neither the
// files nor the folders family.
bool is_end_marker(const kkfile_node& n) { return n.is_folder && !n.valid; }

void append(kkchar& out, std::string_view text) { out.append(text.data(), static_cast<int>(text.size())); }

template <class Integer>
void append_decimal(kkchar& out, Integer n) {
    // 24 bytes hold any 64-bit value in decimal with its sign (at most 20 digits), so to_chars
    // never runs out of room here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<int>(end - digits));
}

// The empty string is returned only for a value outside the listed enumerators.
const char* kind_word(change_kind k) {
    switch (k) {
    case change_kind::added: return "added";
    case change_kind::removed: return "removed";
    case change_kind::changed: return "changed";
    case change_kind::renamed: return "renamed";
    }
    return "";
}

const char* entry_kind_word(entry_kind k) {
    switch (k) {
    case entry_kind::file: return "file";
    case entry_kind::folder: return "folder";
    case entry_kind::link: return "link";
    }
    return "";
}

// What changed, as words: "size, date", or as JSON strings.
void append_fields(std::uint8_t fields, bool json, kkchar& out) {
    static const std::pair<change_field, const char*> words[] = {
        {changed_size, "size"}, {changed_date, "date"}, {changed_digest, "digest"}, {changed_kind, "kind"}};
    // Fields 3 (size and date) give size, date, or with json "size", "date"; no brackets are added
    // around the list.
    bool first = true;
    for (const auto& [field, word] : words) {
        if (!(fields & field)) continue;
        if (!first) append(out, ", ");
        if (json) append(out, "\"");
        append(out, word);
        if (json) append(out, "\"");
        first = false;
    }
}

// A side as the user named it, escaped for the variable's kind of output.
enum class escape { none, html, json };
// Writes the text as given, escaped for HTML, or JSON-escaped through a temporary kkval.
void append_source(const std::string& text, escape e, kkchar& out) {
    switch (e) {
    case escape::none: return append(out, text);
    case escape::html: return out.append_html_escaped(text.data(), static_cast<int>(text.size()));
    case escape::json: break;
    }
    kkval escaped("");
    append_json_escaped(text, escaped);
    out.append(escaped.text(), escaped.length());
}

}  // namespace

change_rows::change_rows(const variable_source& rows, const kkfile_tree& tree, const change_listing& changes,
                         const listing_parameters& p, row_lookups& lookups)
    : rows_(rows), changes_(changes), p_(p), lookups_(lookups) {
    // every record counts for its own row and each folder above it
    for (const auto& [node, index] : changes.record_of) {
        const entry_change& c = changes.records[index];
        totals_[node].add(c);
        for (const kkfile_node* up = node->parent(); up; up = up->parent()) totals_[up].add(c);
        page_totals_.add(c);
    }
    // records_before turns true at the first record met in preorder, so after_first is false only
    // for that first record.
    bool records_before = false;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        // Every row starts with no record and the shared zero totals, so a row's totals pointer is
        // never null.
        row r{nullptr, &none_, false};
        if (!is_end_marker(*n)) {
            const auto record = changes.record_of.find(n);
            if (record != changes.record_of.end()) {
                r.change = &changes.records[record->second];
                r.after_first = records_before;
                records_before = true;
            }
            const auto totals = totals_.find(n);
            if (totals != totals_.end()) r.totals = &totals->second;
            (n->is_folder ? folders_ : files_).push_back(static_cast<std::int32_t>(all_.size()));
        }
        // End markers are pushed too, which keeps all_ aligned with the positions of the walk.
        all_.push_back(r);
    }
}

variable_source::variable change_rows::find(const kkval& name) const {
    const auto& numbers = variable_numbers();
    const auto found = numbers.find(std::string(name.text(), static_cast<std::size_t>(name.length())));
    // An own name wins over a variable of the same name in the wrapped rows.
    return found == numbers.end() ? rows_.find(name) : found->second;
}

std::int32_t change_rows::count(variable v) const {
    if (!is_own(v)) return rows_.count(v);
    // A page value has one instance; for a family, the count is its number of rows, and any index
    // later passed for that family must be below it.
    if (is_single(v)) return 1;
    switch (family_of(v)) {
    case 0: return static_cast<std::int32_t>(all_.size());
    case 1: return static_cast<std::int32_t>(files_.size());
    default: return static_cast<std::int32_t>(folders_.size());
    }
}

const change_rows::row& change_rows::row_of(int family, std::int32_t i) const {
    switch (family) {
    case 0: return all_[static_cast<std::size_t>(i)];
    // files_ and folders_ turn an index within the family into the row's position in all_.
    case 1: return all_[static_cast<std::size_t>(files_[static_cast<std::size_t>(i)])];
    default: return all_[static_cast<std::size_t>(folders_[static_cast<std::size_t>(i)])];
    }
}

std::int64_t change_rows::member_number(int member, const row& r) const {
    const entry_change* c = r.change;
    const change_totals& t = *r.totals;
    // Members that only have text fall through to the default and count as 0.
    switch (member) {
    case m_has_change: return c != nullptr;
    case m_change_after_first: return r.after_first;
    case m_is_added: return c && c->kind == change_kind::added;
    case m_is_removed: return c && c->kind == change_kind::removed;
    case m_is_changed: return c && c->kind == change_kind::changed;
    case m_is_renamed: return c && c->kind == change_kind::renamed;
    case m_size_changed: return c && (c->fields & changed_size);
    case m_date_changed: return c && (c->fields & changed_date);
    case m_digest_changed: return c && (c->fields & changed_digest);
    case m_kind_changed: return c && (c->fields & changed_kind);
    case m_count_added: return t.added;
    case m_count_removed: return t.removed;
    case m_count_changed: return t.changed;
    case m_count_renamed: return t.renamed;
    // The old size is given for every record that has an old entry, whatever that entry's kind;
    // added records and rows without a record give 0.
    case m_old_size_bytes: return c && c->kind != change_kind::added ? static_cast<std::int64_t>(c->old_entry.size) : 0;
    case m_bytes_added_bytes: return static_cast<std::int64_t>(t.bytes_added);
    case m_bytes_removed_bytes: return static_cast<std::int64_t>(t.bytes_removed);
    default: return 0;
    }
}

void change_rows::append_member(int member, const row& r, kkchar& out) const {
    const entry_change* c = r.change;
    const change_totals& t = *r.totals;
    // Text members are answered first, then every other member except the old values prints as a
    // number, and the old values come last.
    switch (member) {
    case m_change:
        if (c) append(out, kind_word(c->kind));
        return;
    case m_change_fields:
    case m_change_fields_json:
        if (c) append_fields(c->fields, member == m_change_fields_json, out);
        return;
    case m_new_digest:
        if (c) append(out, c->shown().digest);
        return;
    case m_bytes_added: lookups_.append_size(t.bytes_added, out); return;
    case m_bytes_added_units: lookups_.append_size_unit(t.bytes_added, out); return;
    case m_bytes_removed: lookups_.append_size(t.bytes_removed, out); return;
    case m_bytes_removed_units: lookups_.append_size_unit(t.bytes_removed, out); return;
    default: break;
    }
    // For example, is_renamed_all prints 1 or 0, and count_added_files prints the number of added
    // records in that row's subtree.
    if (member != m_old_size && member != m_old_size_units && member != m_old_time && member != m_old_time_iso &&
        member != m_old_digest && member != m_old_kind && member != m_old_path && member != m_old_path_html &&
        member != m_old_path_json) {
        append_decimal(out, member_number(member, r));
        return;
    }
    // the old values are those of an entry that was there before
    if (!c || c->kind == change_kind::added) return;
    const snapshot_entry& was = c->old_entry;
    kkval text("");
    switch (member) {
    case m_old_size:
        // Only a file that was there has a size to show; a former folder or link prints nothing.
        if (was.kind == entry_kind::file) lookups_.append_size(was.size, out);
        return;
    case m_old_size_units:
        if (was.kind == entry_kind::file) lookups_.append_size_unit(was.size, out);
        return;
    case m_old_time:
        // Uses the listing's date format, in local time when the listing's dates are set to local.
        format_time_in_zone(text, p_.date_format, was.modified, p_.dates == date_zone::local);
        break;
    // A fixed ISO-style pattern, independent of the listing's date format.
    case m_old_time_iso: format_time(text, kkval("%Y-%m-%dT%H:%M:%SZ"), was.modified); break;
    case m_old_digest: return append(out, was.digest);
    case m_old_kind: return append(out, entry_kind_word(was.kind));
    // Only a renamed record has an old path that differs from the shown one: a changed record's
    // two sides share a path, and a removed record is shown under its old path.
    case m_old_path:
        if (c->kind == change_kind::renamed) append(out, was.path);
        return;
    case m_old_path_html:
        if (c->kind == change_kind::renamed) out.append_html_escaped(was.path.data(), static_cast<int>(was.path.size()));
        return;
    case m_old_path_json:
        if (c->kind == change_kind::renamed) append_json_escaped(was.path, text);
        break;
    default: return;
    }
    // Reached only by the members that fill text: the two times and the JSON-escaped old path.
    out.append(text.text(), text.length());
}

void change_rows::append_text(variable v, std::int32_t i, kkchar& out) const {
    if (!is_own(v)) return rows_.append_text(v, i, out);
    if (!is_single(v)) return append_member(member_of(v), row_of(family_of(v), i), out);
    // Single variables read the totals of the whole page, whatever the index i.
    const change_totals& t = page_totals_;
    switch (v - first_single) {
    case s_bytes_added: lookups_.append_size(t.bytes_added, out); return;
    case s_bytes_added_units: lookups_.append_size_unit(t.bytes_added, out); return;
    case s_bytes_removed: lookups_.append_size(t.bytes_removed, out); return;
    case s_bytes_removed_units: lookups_.append_size_unit(t.bytes_removed, out); return;
    case s_old_source: return append_source(changes_.old_source, escape::none, out);
    case s_old_source_html: return append_source(changes_.old_source, escape::html, out);
    case s_old_source_json: return append_source(changes_.old_source, escape::json, out);
    case s_new_source: return append_source(changes_.new_source, escape::none, out);
    case s_new_source_html: return append_source(changes_.new_source, escape::html, out);
    case s_new_source_json: return append_source(changes_.new_source, escape::json, out);
    // The counts and changes_shown print as decimals through number.
    default: append_decimal(out, number(v, i)); return;
    }
}

std::int64_t change_rows::number(variable v, std::int32_t i) const {
    if (!is_own(v)) return rows_.number(v, i);
    if (!is_single(v)) return member_number(member_of(v), row_of(family_of(v), i));
    const change_totals& t = page_totals_;
    switch (v - first_single) {
    // A constant 1, whatever the index i.
    case s_changes_shown: return 1;
    case s_count_added: return t.added;
    case s_count_removed: return t.removed;
    case s_count_changed: return t.changed;
    case s_count_renamed: return t.renamed;
    // The sum of the four kinds of record.
    case s_count_changes: return t.records();
    case s_bytes_added_bytes: return static_cast<std::int64_t>(t.bytes_added);
    case s_bytes_removed_bytes: return static_cast<std::int64_t>(t.bytes_removed);
    default: return 0;
    }
}

}  // namespace brevano
