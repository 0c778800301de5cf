#include "listing/listing_rows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/kkcgi.h"
#include "core/kkhash.h"
#include "files/number_format.h"
#include "files/time_utils.h"
#include "listing/auto_size.h"
#include "listing/text_escapes.h"
#include "listing/url_encode.h"
#include "platform/content_type.h"
#include "platform/library_file_access.h"

namespace brevano {

namespace {

// The variables of one family, in the order of their names below; the all
// family has children as its last member. The first 17 are the variables
// every style has had; those after them escape for other kinds of output.
enum member : int {
    m_row, m_counter, m_mod2, m_dir, m_name, m_ext, m_time, m_size, m_dir_dir, m_rel_path, m_url,
    m_size_units, m_dwld_time, m_media, m_image, m_name_html, m_media_html, m_rel_path_html,
    m_ext_html, m_full_name_json, m_path_json, m_media_json, m_full_name_csv, m_path_csv, m_media_csv,
    m_size_bytes, m_time_iso, m_after_first,
    family_size, m_children = family_size
};
enum family : int { all_family, files_family, folders_family };
constexpr int all_base = 0;
constexpr int files_base = family_size + 1;
constexpr int folders_base = files_base + family_size;
// The single values, then the trail of folders (a small family of its own).
enum single : int {
    s_show_folders = folders_base + family_size, s_show_summary, s_image_dir, s_total_files,
    s_total_folders, s_total_size, s_date_generated,
    s_listed_name, s_listed_name_html, s_listed_path, s_listed_path_html, s_folder_depth,
    s_parent_url, s_folder_listing,
    trail_base, t_name, t_name_html, t_url, variable_count
};
constexpr int first_single = s_show_folders;

const char* const member_names[family_size] = {
    "", "counter", "mod2", "dir", "name", "ext", "time", "size", "dir_dir", "rel_path", "url",
    "size_units", "dwld_time", "media", "image", "name_html", "media_html", "rel_path_html",
    "ext_html", "full_name_json", "path_json", "media_json", "full_name_csv", "path_csv", "media_csv",
    "size_bytes", "time_iso", "after_first"};
const char* const single_names[] = {"show_folders", "show_summary", "image_dir", "total_files",
                                    "total_folders", "total_size", "date_generated",
                                    "listed_name", "listed_name_html", "listed_path", "listed_path_html",
                                    "folder_depth", "parent_url", "folder_listing",
                                    "trail", "trail_name", "trail_name_html", "trail_url"};

bool is_single(int v) { return v >= first_single && v < trail_base; }
bool is_trail(int v) { return v >= trail_base; }

std::string variable_name(int v) {
    if (v >= first_single) return single_names[v - first_single];
    if (v == all_base + m_children) return "children_all";
    const char* family = v < files_base ? "all" : v < folders_base ? "files" : "folders";
    int m = v < files_base ? v : v < folders_base ? v - files_base : v - folders_base;
    if (m == m_row) return family;
    return std::string(member_names[m]) + "_" + family;
}

const std::unordered_map<std::string, int>& variable_numbers() {
    static const std::unordered_map<std::string, int> numbers = [] {
        std::unordered_map<std::string, int> map;
        for (int v = 0; v < variable_count; ++v) map.emplace(variable_name(v), v);
        return map;
    }();
    return numbers;
}

int family_of(int v) { return v < files_base ? all_family : v < folders_base ? files_family : folders_family; }
int member_of(int v) {
    return v < files_base ? v : v < folders_base ? v - files_base : v - folders_base;
}

void set_text(kkval& out, const char* text, int n) {
    kkchar& bytes = out.bytes();
    bytes.set_length(0);
    bytes.append(text, n);
}
void set_text(kkval& out, const kkval& value) { set_text(out, value.text(), value.length()); }
void set_text(kkval& out, const kkfile_text& value) { set_text(out, value.text(), value.length()); }
// out is a string already
void append_text(kkval& out, const kkfile_text& value) { out.bytes().append(value.text(), value.length()); }
void set_number(kkval& out, std::int64_t n) {
    char digits[24];
    int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    set_text(out, digits, length);
}

// The estimated download time of size bytes at 7,000 bytes per second:
// "N sec", "N min" or "H h M min".
void download_time_text(std::uint64_t size, kkval& out) {
    const unsigned long long t = size / 7000;
    char text[64];
    int n;
    if (t < 60) {
        n = std::snprintf(text, sizeof text, "%llu sec", t + 1);
    } else if (t < 3600) {
        n = std::snprintf(text, sizeof text, "%llu min", t / 60 + 1);
    } else {
        n = std::snprintf(text, sizeof text, "%llu h %llu min", t / 3600, t % 3600 / 60 + 1);
    }
    set_text(out, text, n);
}

bool is_end_marker(const kkfile_node& n) { return n.is_folder && !n.valid; }

// The first value of key; false, with out empty, when the table or key is
// missing.
bool first_of(const kkcgi* table, const kkval& key, kkval& out) {
    if (table) return table->first_value(key, out);
    out = "";
    return false;
}

// Looks key up in the extension table, then the content type's group in the
// type table, then "other"; false, with out empty, when none has it.
bool look_up(const kkcgi* ext_table, const kkcgi* type_table, const kkval& key, const kkval& group,
             kkval& out) {
    return first_of(ext_table, key, out) || (group.length() > 0 && first_of(type_table, group, out)) ||
           first_of(type_table, kkval("other"), out);
}

// Percent-encodes text onto the end of out, leaving the path separators
// readable.
template <class Text>
void append_link_encoded(const Text& text, kkval& out) {
    append_url_encoded(text.text(), text.length(), out.bytes(), true);
}

// Escapes text onto the end of out through scratch, whose buffer is reused.
template <class Text>
void append_html_escaped(const Text& text, kkval& out, kkval& scratch) {
    kkchar& escaped = scratch.bytes();
    escaped.set_length(0);
    escaped.append(text.text(), text.length());
    escaped.html_escape();
    out.bytes().append(escaped.data(), escaped.length());
}

}  // namespace

listing_rows::listing_rows(const kkfile_tree& tree, const listing_parameters& p) : p_(p) {
    normalise_image_dir();
    local_times_ = p.utc_dates == 0;
    if (p.size_units != 0 && p.unit_names) {
        kkval found;
        p.unit_names->get(kkval(p.size_units), found);
        unit_text_.set_text(found);
    }
    // more divisions than this leave nothing of a 64-bit size
    divisions_ = p.size_units < 0 || p.size_units > 7 ? 7 : p.size_units;

    kkval icon;
    first_of(p.type_descriptions, kkval("folder"), folder_media_.media);
    folder_media_.image = icon_link(first_of(p.type_images, kkval("folder"), icon), icon);

    std::uint64_t total_size = 0;
    std::int32_t counter = 0;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        row r{n, 0, 0, -1};
        if (!is_end_marker(*n)) {
            r.counter = ++counter;
            std::vector<std::int32_t>& family = n->is_folder ? folders_ : files_;
            family.push_back(static_cast<std::int32_t>(rows_.size()));
            r.own_counter = static_cast<std::int32_t>(family.size());
            if (!n->is_folder) {
                total_size += n->size;
                r.media = media_of(n->extension.view());
            }
        }
        rows_.push_back(r);
    }

    singles_.resize(trail_base - first_single);
    auto single = [this](int v) -> kkval& { return singles_[v - first_single]; };
    single(s_show_folders) = kkval(p.show_folders);
    single(s_show_summary) = kkval(p.show_summary);
    single(s_image_dir) = image_dir_;
    single(s_total_files) = kkval(static_cast<std::int64_t>(files_.size()));
    single(s_total_folders) = kkval(static_cast<std::int64_t>(folders_.size()));
    kkval total("");
    number_text(total_size, total);
    single(s_total_size) = total;
    std::int64_t generated = now();
    if (local_times_) generated = utc_to_local(generated);
    kkval date;
    format_time(date, p.date_format, generated);
    single(s_date_generated) = date;
    describe_listed(single(s_listed_name), single(s_listed_path));
    single(s_listed_name_html) = "";
    append_html_escaped(single(s_listed_name), single(s_listed_name_html), scratch_);
    single(s_listed_path_html) = "";
    append_html_escaped(single(s_listed_path), single(s_listed_path_html), scratch_);
    const kkval listing_link = make_trail();
    const bool per_folder = !p.folder_trail.empty();
    single(s_folder_depth) = kkval(static_cast<std::int64_t>(trail_.size()));
    single(s_parent_url) = trail_.empty() ? kkval("") : trail_.back().url;
    single(s_folder_listing) = per_folder ? listing_link : kkval("");
}

// The listed folder or archive: its name (the last part of its path, or the
// folder's own name on a per-folder page) and its path as the system
// writes it.
void listing_rows::describe_listed(kkval& name, kkval& path) const {
    kkval whole(p_.path);
    whole.replace("/", "\\");
    int n = whole.length();
    while (n > 1 && whole.text()[n - 1] == '\\') --n;
    whole.set_length(n);
    const std::string native = native_file_name(whole);
    set_text(path, native.c_str(), static_cast<int>(native.size()));
    name = p_.folder_trail.empty() ? listed_name_of(p_.path) : p_.folder_trail.back();
}

// The folders above this page in a per-folder run, from the top down, each
// with the link to its listing (none for a single listing or the top's own).
// Gives the link to a listing of this run from inside its folder.
kkval listing_rows::make_trail() {
    kkval file_name(p_.save);
    int slash = file_name.rfind("\\");
    if (slash >= 0) file_name.erase_prefix(slash + 1);
    kkval link("");
    if (p_.html_links) {
        append_html_escaped(file_name, link, scratch_);
    } else {
        append_link_encoded(file_name, link);
    }
    const std::vector<kkval>& names = p_.folder_trail;
    for (std::size_t k = 0; k + 1 < names.size(); ++k) {
        trail_step step{names[k], kkval(""), kkval("")};
        append_html_escaped(step.name, step.name_html, scratch_);
        for (std::size_t up = k + 1; up < names.size(); ++up) step.url.concat("../");
        step.url.concat(link);
        trail_.push_back(std::move(step));
    }
    return link;
}

listing_rows::~listing_rows() = default;

variable_source::variable listing_rows::find(const kkval& name) const {
    const auto& numbers = variable_numbers();
    auto found = numbers.find(std::string(name.text(), static_cast<std::size_t>(name.length())));
    return found == numbers.end() ? missing : found->second;
}

std::int32_t listing_rows::count(variable v) const {
    if (is_single(v)) return 1;
    if (is_trail(v)) return static_cast<std::int32_t>(trail_.size());
    if (member_of(v) == m_media_html) return 0;  // never filled
    switch (family_of(v)) {
    case all_family: return static_cast<std::int32_t>(rows_.size());
    case files_family: return static_cast<std::int32_t>(files_.size());
    default: return static_cast<std::int32_t>(folders_.size());
    }
}

const listing_rows::row& listing_rows::row_of(variable v, std::int32_t i) const {
    switch (family_of(v)) {
    case all_family: return rows_[i];
    case files_family: return rows_[files_[i]];
    default: return rows_[folders_[i]];
    }
}

bool listing_rows::is_number(variable v) const {
    if (is_single(v)) return singles_[v - first_single].type() != kkval::type_string;
    if (is_trail(v)) return false;
    switch (member_of(v)) {
    case m_after_first:
    case m_counter:
    case m_mod2:
    case m_dir:
    case m_dir_dir:
    case m_children: return true;
    default: return false;
    }
}

void listing_rows::text(variable v, std::int32_t i, kkval& out) const {
    if (is_single(v)) {
        set_text(out, singles_[v - first_single]);
        return;
    }
    if (is_trail(v)) {
        const trail_step& step = trail_[static_cast<std::size_t>(i)];
        switch (v) {
        case t_name: set_text(out, step.name); return;
        case t_name_html: set_text(out, step.name_html); return;
        case t_url: set_text(out, step.url); return;
        default: set_text(out, "", 0); return;
        }
    }
    if (is_number(v)) {
        set_number(out, number(v, i));
        return;
    }
    row_text(member_of(v), row_of(v, i), out);
}

std::int64_t listing_rows::number(variable v, std::int32_t i) const {
    if (is_single(v)) return singles_[v - first_single].as_int();
    if (!is_number(v)) {
        kkval element("");
        text(v, i, element);
        return element.as_int();
    }
    const row& r = row_of(v, i);
    const kkfile_node& n = *r.node;
    if (v == all_base + m_children) return n.first_child() ? 1 : 0;
    const bool marker = is_end_marker(n);
    switch (member_of(v)) {
    case m_counter: return family_of(v) == all_family ? r.counter : r.own_counter;
    case m_mod2: return (family_of(v) == all_family ? r.counter : r.own_counter) % 2;
    case m_after_first: return (family_of(v) == all_family ? r.counter : r.own_counter) > 1 ? 1 : 0;
    case m_dir: return n.is_folder ? 1 : 0;
    default: return marker ? 0 : n.valid;  // dir_dir
    }
}

void listing_rows::row_text(int member, const row& r, kkval& out) const {
    const kkfile_node& n = *r.node;
    if (member == m_row || is_end_marker(n)) {
        set_text(out, "", 0);
        return;
    }
    const bool folder = n.is_folder != 0;
    switch (member) {
    case m_name: set_text(out, n.name); return;
    case m_ext: set_text(out, n.extension); return;
    case m_time: time_text(n, out); return;
    case m_rel_path:
        relative_path(n);
        set_text(out, rel_path_);
        return;
    case m_rel_path_html:
        relative_path(n);
        set_text(out, rel_path_html_);
        return;
    case m_url: link_of(n, out); return;
    case m_name_html:
        set_text(out, "", 0);
        append_html_escaped(n.name, out, scratch_);
        return;
    case m_ext_html:
        set_text(out, "", 0);
        append_html_escaped(n.extension, out, scratch_);
        return;
    case m_full_name_json:
    case m_full_name_csv:
        set_text(out, n.name);
        append_text(out, n.extension);
        escape_for(member, out);
        return;
    case m_path_json:
    case m_path_csv:
        relative_path(n);
        set_text(out, rel_path_);
        append_text(out, n.name);
        append_text(out, n.extension);
        escape_for(member, out);
        return;
    case m_media_json:
    case m_media_csv:
        set_text(out, folder ? folder_media_.media : media_[r.media].media);
        escape_for(member, out);
        return;
    case m_time_iso:
        format_time(out, kkval("%Y-%m-%dT%H:%M:%SZ"), n.time);
        return;
    case m_media: set_text(out, folder ? folder_media_.media : media_[r.media].media); return;
    case m_image: set_text(out, folder ? folder_media_.image : media_[r.media].image); return;
    default: break;
    }
    if (folder) {  // size, units and download time are for files
        set_text(out, "", 0);
        return;
    }
    switch (member) {
    case m_size: size_text(n.size, out); return;
    case m_size_units:
        if (p_.size_units == automatic_size_unit) {
            kkval number("");
            auto_size(n.size, decimal_point(), number, out);
            return;
        }
        set_text(out, unit_text_);
        return;
    case m_dwld_time: download_time_text(n.size, out); return;
    case m_size_bytes: {
        const std::string digits = std::to_string(n.size);
        set_text(out, digits.c_str(), static_cast<int>(digits.size()));
        return;
    }
    default: set_text(out, "", 0); return;
    }
}

// Replaces text with its escaped form for the member's kind of output: the
// inside of a JSON string or a whole CSV field.
void listing_rows::escape_for(int member, kkval& text) const {
    kkchar& escaped = scratch_.bytes();
    escaped.set_length(0);
    const std::string_view raw(text.text(), static_cast<std::size_t>(text.length()));
    const bool json = member == m_full_name_json || member == m_path_json || member == m_media_json;
    if (json) {
        append_json_escaped(raw, scratch_);
    } else {
        append_csv_field(raw, scratch_);
    }
    set_text(text, scratch_);
}

// Entries often share a time (files unpacked or copied together), so the
// last conversion is remembered.
void listing_rows::time_text(const kkfile_node& n, kkval& out) const {
    if (!last_time_known_ || n.time != last_time_) {
        last_time_known_ = true;
        last_time_ = n.time;
        format_time(last_time_text_, p_.date_format, local_times_ ? utc_to_local(n.time) : n.time);
    }
    set_text(out, last_time_text_);
}

// The names of the node's ancestors from the top down, each with "/", and
// that path escaped and encoded; made once for the entries of a folder.
void listing_rows::relative_path(const kkfile_node& n) const {
    const kkfile_node* parent = n.parent();
    if (path_known_ && parent == path_parent_) return;
    path_known_ = true;
    path_parent_ = parent;
    std::vector<const kkfile_node*> chain;
    for (const kkfile_node* a = parent; a; a = a->parent()) chain.push_back(a);
    rel_path_ = "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        append_text(rel_path_, (*it)->name);
        rel_path_.concat("/");
    }
    rel_path_html_ = "";
    append_html_escaped(rel_path_, rel_path_html_, scratch_);
    rel_path_link_ = "";
    if (p_.html_links) {
        append_html_escaped(rel_path_, rel_path_link_, scratch_);
    } else {
        append_link_encoded(rel_path_, rel_path_link_);
    }
}

// rel_path, name, extension and "/" for a folder, HTML-escaped or
// percent-encoded with the separators kept; both work byte by byte (a
// path's parts end in ASCII), so the parts are encoded one by one.
void listing_rows::link_of(const kkfile_node& n, kkval& out) const {
    relative_path(n);
    set_text(out, rel_path_link_);
    if (p_.html_links) {
        append_html_escaped(n.name, out, scratch_);
        append_html_escaped(n.extension, out, scratch_);
    } else {
        append_link_encoded(n.name, out);
        append_link_encoded(n.extension, out);
    }
    if (n.is_folder) out.bytes().append("/", 1);
}

void listing_rows::number_text(std::uint64_t n, kkval& out) const {
    if (!p_.number_format) {
        const std::string digits = std::to_string(n);
        set_text(out, digits.c_str(), static_cast<int>(digits.size()));
        return;
    }
    format_count_with(out, n, *p_.number_format);
}

// Sizes in kilobytes or megabytes take few values, and formatting one in
// the user's number format is costly: each value is formatted once (up to a
// bound, so that sizes in bytes cannot make the memory grow with the tree).
// The user's decimal separator, "." when the number format has none.
std::string_view listing_rows::decimal_point() const {
    if (p_.number_format && !p_.number_format->decimal_separator.empty())
        return p_.number_format->decimal_separator;
    return ".";
}

void listing_rows::size_text(std::uint64_t size, kkval& out) const {
    if (p_.size_units == automatic_size_unit) {
        kkval unit("");
        auto_size(size, decimal_point(), out, unit);
        return;
    }
    for (int i = 0; i < divisions_; ++i) size /= 1024;
    if (p_.size_units != 0) size += 1;
    auto known = size_texts_.find(size);
    if (known != size_texts_.end()) {
        set_text(out, known->second);
        return;
    }
    number_text(size, out);
    if (size_texts_.size() < 4096) size_texts_.emplace(size, out);
}

void listing_rows::normalise_image_dir() {
    image_dir_.set_text(p_.image_dir);
    image_dir_.replace("\\", "/");
    int n = image_dir_.length();
    if (n > 0 && image_dir_.text()[n - 1] != '/') image_dir_.concat("/");
}

// An icon file found in a table, as a link below the image folder.
kkval listing_rows::icon_link(bool found, const kkval& file) const {
    if (!found) return kkval("");
    kkval link(image_dir_);
    link.concat(file);
    return link;
}

// The description and icon of a file's kind, looked up once per extension.
std::int32_t listing_rows::media_of(std::string_view extension) {
    std::string ext(extension);
    auto cached = media_by_extension_.find(ext);
    if (cached != media_by_extension_.end()) return cached->second;
    kkval key("");
    key.bytes().append(extension.data(), static_cast<int>(extension.size()));
    const kkval file_name(key);
    key.erase_prefix(1);
    key.to_lower();
    kkval type, group("");
    if (content_type_of(file_name, type)) {
        int slash = type.find(kkval("/"), 0);
        if (slash >= 0) {
            group.left(type, slash);
        } else {
            group.set_text(type);
        }
    }
    media_entry e;
    look_up(p_.ext_descriptions, p_.type_descriptions, key, group, e.media);
    kkval icon;
    bool found = look_up(p_.ext_images, p_.type_images, key, group, icon);
    e.image = icon_link(found, icon);
    media_.push_back(std::move(e));
    const auto id = static_cast<std::int32_t>(media_.size() - 1);
    media_by_extension_.emplace(std::move(ext), id);
    return id;
}

void listing_rows::fill(kkhash_array& store) const {
    for (int v = 0; v < variable_count; ++v) {
        auto list = std::make_unique<kkarr>();
        const std::int32_t n = count(v);
        for (std::int32_t i = 0; i < n; ++i) {
            if (is_number(v)) {
                list->push_back(kkval(number(v, i)));
            } else {
                kkval element("");
                text(v, i, element);
                list->push_back(element);
            }
        }
        store.set_array(kkval(variable_name(v).c_str()), list.release());
    }
}

}  // namespace brevano
