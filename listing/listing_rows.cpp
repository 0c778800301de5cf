#include "listing/listing_rows.h"

#include <charconv>
#include <string>
#include <string_view>

#include "files/time_utils.h"
#include "listing/folder_readme.h"
#include "listing/text_escapes.h"
#include "listing/url_encode.h"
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
    m_size_bytes, m_time_iso, m_after_first, m_icon, m_path_text,
    m_tree_size, m_tree_size_units, m_tree_size_bytes, m_tree_files, m_tree_folders, m_digest,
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
    s_parent_url, s_folder_listing, s_icon_styles, s_listed_name_text, s_readme,
    s_tree_files, s_tree_folders, s_tree_size, s_tree_size_bytes, s_digest_kind, s_show_digests,
    s_site_search, s_page_number, s_page_count, s_page_first_row, s_page_last_row, s_folder_rows,
    s_page_first_url, s_page_previous_url, s_page_next_url, s_page_last_url, s_paged,
    s_page_previous_number, s_page_next_number,
    trail_base, t_name, t_name_html, t_url, variable_count
};
constexpr int first_single = s_show_folders;

const char* const member_names[family_size] = {
    "", "counter", "mod2", "dir", "name", "ext", "time", "size", "dir_dir", "rel_path", "url",
    "size_units", "dwld_time", "media", "image", "name_html", "media_html", "rel_path_html",
    "ext_html", "full_name_json", "path_json", "media_json", "full_name_csv", "path_csv", "media_csv",
    "size_bytes", "time_iso", "after_first", "icon", "path_text",
    "tree_size", "tree_size_units", "tree_size_bytes", "tree_files", "tree_folders", "digest"};
const char* const single_names[] = {"show_folders", "show_summary", "image_dir", "total_files",
                                    "total_folders", "total_size", "date_generated",
                                    "listed_name", "listed_name_html", "listed_path", "listed_path_html",
                                    "folder_depth", "parent_url", "folder_listing",
                                    "icon_styles", "listed_name_text", "readme",
                                    "tree_files", "tree_folders", "tree_size", "tree_size_bytes", "digest_kind", "show_digests",
                                    "site_search", "page_number", "page_count", "page_first_row", "page_last_row",
                                    "folder_rows", "page_first_url", "page_previous_url", "page_next_url",
                                    "page_last_url", "paged", "page_previous_number", "page_next_number",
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
// Appends a text (a value, or a name or extension of the tree).
template <class Text>
void append(kkchar& out, const Text& value) {
    const std::string_view text = value.view();
    out.append(text.data(), static_cast<int>(text.size()));
}
void append(kkchar& out, std::string_view text) { out.append(text.data(), static_cast<int>(text.size())); }
template <std::size_t N>
void append(kkchar& out, const char (&text)[N]) {
    out.append(text, static_cast<int>(N - 1));
}
template <class Text>
void append_html_escaped(kkchar& out, const Text& value) {
    const std::string_view text = value.view();
    out.append_html_escaped(text.data(), static_cast<int>(text.size()));
}
void append_html_escaped(kkchar& out, std::string_view text) {
    out.append_html_escaped(text.data(), static_cast<int>(text.size()));
}
template <class Integer>
void append_decimal(kkchar& out, Integer n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<int>(end - digits));
}

// The estimated download time of size bytes at 7,000 bytes per second:
// "N sec", "N min" or "H h M min".
void append_download_time(kkchar& out, std::uint64_t size) {
    const std::uint64_t t = size / 7000;
    if (t < 60) {
        append_decimal(out, t + 1);
        append(out, " sec");
    } else if (t < 3600) {
        append_decimal(out, t / 60 + 1);
        append(out, " min");
    } else {
        append_decimal(out, t / 3600);
        append(out, " h ");
        append_decimal(out, t % 3600 / 60 + 1);
        append(out, " min");
    }
}

bool is_end_marker(const kkfile_node& n) { return n.is_folder && !n.valid; }

// Percent-encodes text onto the end of out, leaving the path separators
// readable.
template <class Text>
void append_link_encoded(const Text& text, kkval& out) {
    append_url_encoded(text.text(), text.length(), out.bytes(), true);
}

// Escapes text onto the end of out.
template <class Text>
void append_html_escaped(const Text& text, kkval& out) {
    append_html_escaped(out.bytes(), text);
}

}  // namespace

listing_rows::listing_rows(const kkfile_tree& tree, const listing_parameters& p, row_lookups* shared)
    : p_(p), own_lookups_(shared ? nullptr : std::make_unique<row_lookups>(p)),
      lookups_(shared ? shared : own_lookups_.get()) {
    local_times_ = p.dates == date_zone::local;
    std::uint64_t total_size = 0;
    std::int32_t counter = 0;
    // one row per node: sized at once, a growing array would hold its old
    // and new copies at the peak of a large listing; the families likewise
    std::size_t nodes = 0, folders = 0, ends = 0;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        ++nodes;
        if (is_end_marker(*n)) ++ends;
        else if (n->is_folder) ++folders;
    }
    rows_.reserve(nodes);
    folders_.reserve(folders);
    files_.reserve(nodes - folders - ends);
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        row r{n, 0, -1};
        if (!is_end_marker(*n)) {
            r.counter = ++counter;
            std::vector<std::int32_t>& family = n->is_folder ? folders_ : files_;
            family.push_back(static_cast<std::int32_t>(rows_.size()));
            if (!n->is_folder) {
                total_size += n->size;
                r.kind = lookups_->kind_of(n->extension());
            }
        }
        rows_.push_back(r);
    }
    add_totals();

    singles_.resize(trail_base - first_single);
    auto single = [this](int v) -> kkval& { return singles_[v - first_single]; };
    single(s_show_folders) = kkval(p.show_folders);
    single(s_show_summary) = kkval(p.show_summary);
    single(s_image_dir) = lookups_->image_dir();
    single(s_total_files) = kkval(static_cast<std::int64_t>(files_.size()));
    single(s_total_folders) = kkval(static_cast<std::int64_t>(folders_.size()));
    kkval total("");
    lookups_->number_text(total_size, total);
    single(s_total_size) = total;
    single(s_date_generated) = lookups_->date_generated();
    describe_listed(single(s_listed_name), single(s_listed_path));
    single(s_listed_name_html) = "";
    append_html_escaped(single(s_listed_name), single(s_listed_name_html));
    single(s_listed_path_html) = "";
    append_html_escaped(single(s_listed_path), single(s_listed_path_html));
    const kkval listing_link = make_trail();
    const bool per_folder = !p.folder_trail.empty();
    single(s_folder_depth) = kkval(static_cast<std::int64_t>(trail_.size()));
    single(s_parent_url) = trail_.empty() ? kkval("") : trail_.back().url;
    // a site links its pages whole: folder_listing has nothing to add
    single(s_folder_listing) = per_folder && !p.site ? listing_link : kkval("");
    single(s_icon_styles) = icon_styles();
    single(s_listed_name_text) = "";
    append_text_escaped(single(s_listed_name).view(), single(s_listed_name_text));
    single(s_readme) = readme();
    single(s_tree_files) = kkval(top_totals_.files);
    single(s_tree_folders) = kkval(top_totals_.folders);
    kkval tree_size("");
    lookups_->number_text(top_totals_.size, tree_size);
    single(s_tree_size) = tree_size;
    kkval tree_bytes("");
    append_decimal(tree_bytes.bytes(), top_totals_.size);
    single(s_tree_size_bytes) = tree_bytes;
    // the digests' kind, as sha256sum names its own; empty without digests
    single(s_digest_kind) = "";
    single(s_show_digests) = kkval(static_cast<std::int64_t>(p.digests && p.checksum ? 1 : 0));
    if (p.digests && p.checksum) {
        std::string kind = sums_file_name(*p.checksum);
        kind.resize(kind.size() - 4);  // SHA256SUMS: SHA256
        single(s_digest_kind).concat(kind.c_str());
    }
    set_site_singles();
}

// The search box and the paging of a site's page; outside a site a single
// page without a box (page_count 0, so that a style shows no paging).
void listing_rows::set_site_singles() {
    auto single = [this](int v) -> kkval& { return singles_[v - first_single]; };
    const site_page* site = p_.site;
    single(s_site_search) = site ? site->search_markup : kkval("");
    single(s_page_number) = kkval(site ? site->page_number : std::int64_t{0});
    single(s_page_count) = kkval(site ? site->page_count : std::int64_t{0});
    single(s_page_first_row) = kkval(site ? site->first_row : std::int64_t{0});
    single(s_page_last_row) = kkval(site ? site->last_row : std::int64_t{0});
    single(s_folder_rows) = kkval(site ? site->folder_rows : std::int64_t{0});
    single(s_page_first_url) = site ? site->first_url : kkval("");
    single(s_page_previous_url) = site ? site->previous_url : kkval("");
    single(s_page_next_url) = site ? site->next_url : kkval("");
    single(s_page_last_url) = site ? site->last_url : kkval("");
    single(s_paged) = kkval(static_cast<std::int64_t>(site && site->page_count > 1 ? 1 : 0));
    // numbers, not links, tell a style whether there is a page before or
    // after: a template's test takes text for true only when it is a number
    const std::int64_t number = site ? site->page_number : 0, count = site ? site->page_count : 0;
    single(s_page_previous_number) = kkval(number > 1 ? number - 1 : std::int64_t{0});
    single(s_page_next_number) = kkval(number >= 1 && number < count ? number + 1 : std::int64_t{0});
}

// The totals of every folder row's subtree and of the whole listing, from
// the rows up: a folder the tree holds whole sums its rows; one the listing
// does not go into takes what a walk of its own measured.
void listing_rows::add_totals() {
    const folder_totals* measured = p_.measured_totals;
    std::string prefix;  // a per-folder page's own folder below the source
    for (std::size_t k = 1; k < p_.folder_trail.size(); ++k) {
        if (!prefix.empty()) prefix += "/";
        prefix += std::string(p_.folder_trail[k].view());
    }
    auto measured_of = [measured, &prefix](const kkfile_node& n) -> const subtree_totals* {
        if (!measured) return nullptr;
        std::vector<const kkfile_node*> chain;
        for (const kkfile_node* a = &n; a; a = a->parent()) chain.push_back(a);
        std::string path = prefix;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!path.empty()) path += "/";
            path += std::string((*it)->name.view());
        }
        auto found = measured->find(path);
        return found == measured->end() ? nullptr : &found->second;
    };
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        const kkfile_node& n = *it->node;
        if (is_end_marker(n)) continue;
        const subtree_totals* below = nullptr;
        if (n.is_folder) {
            subtree_totals& own = folder_totals_[&n];
            if (!n.first_child())
                if (const subtree_totals* found = measured_of(n)) own = *found;
            below = &own;
        }
        subtree_totals& into = n.parent() ? folder_totals_[n.parent()] : top_totals_;
        into.add_entry(n, below);
    }
    if (measured) {
        auto found = measured->find(prefix);
        if (found != measured->end()) top_totals_ = found->second;
    }
}

// A folder row's subtree size: in the listing's unit, its unit, or bytes.
void listing_rows::append_tree_size(int member, const subtree_totals& t, kkchar& out) const {
    switch (member) {
    case m_tree_size: lookups_->append_size(t.size, out); return;
    case m_tree_size_units: lookups_->append_size_unit(t.size, out); return;
    case m_tree_size_bytes: append_decimal(out, t.size); return;
    case m_tree_files: append_decimal(out, t.files); return;
    default: append_decimal(out, t.folders); return;
    }
}

// The listed folder's README, when asked for (a folder, not an archive).
kkval listing_rows::readme() const {
    if (!p_.show_readme || p_.source != source_kind::folder) return kkval("");
    kkval folder(p_.path);
    folder.replace("/", "\\");
    std::string top = folder.text();
    // a per-folder page lies below the source by its trail
    for (std::size_t up = 1; up < p_.folder_trail.size(); ++up) {
        while (!top.empty() && top.back() == '\\') top.pop_back();
        const std::size_t slash = top.rfind('\\');
        if (slash == std::string::npos) break;
        top.resize(slash);
    }
    return folder_readme_html(folder.text(), top);
}

// The rule of every icon the rows use, each once, for the page's style
// element.
kkval listing_rows::icon_styles() const {
    std::vector<bool> used;
    auto use = [&used](std::int32_t icon) {
        if (icon < 0) return;
        if (used.size() <= static_cast<std::size_t>(icon)) used.resize(static_cast<std::size_t>(icon) + 1);
        used[static_cast<std::size_t>(icon)] = true;
    };
    for (const row& r : rows_)
        if (r.counter > 0) use(kind_of(r).icon);
    kkval rules("");
    for (std::size_t icon = 0; icon < used.size(); ++icon)
        if (used[icon]) lookups_->icons().append_rule(static_cast<std::int32_t>(icon), rules.bytes());
    return rules;
}

// The listed folder or archive: its name (the last part of its path, or the
// folder's own name on a per-folder page) and its path as the system
// writes it.
void listing_rows::describe_listed(kkval& name, kkval& path) const {
    if (p_.merged_name.length() > 0) {
        // several sources: their labels, and their paths
        name = p_.merged_name;
        path = p_.merged_path;
        return;
    }
    kkval whole(p_.path);
    whole.replace("/", "\\");
    int n = whole.length();
    while (n > 1 && whole.text()[n - 1] == '\\') --n;
    whole.set_length(n);
    const std::string native = native_file_name(whole.text());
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
    if (p_.links == link_encoding::html) {
        append_html_escaped(file_name, link);
    } else {
        append_link_encoded(file_name, link);
    }
    const std::vector<kkval>& names = p_.folder_trail;
    for (std::size_t k = 0; k + 1 < names.size(); ++k) {
        trail_step step{names[k], kkval(""), kkval("")};
        append_html_escaped(step.name, step.name_html);
        if (p_.site && k < p_.site->trail_urls.size()) {
            step.url = p_.site->trail_urls[k];
        } else {
            for (std::size_t up = k + 1; up < names.size(); ++up) step.url.concat("../");
            step.url.concat(link);
        }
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

void listing_rows::append_text(variable v, std::int32_t i, kkchar& out) const {
    if (is_single(v)) {
        append(out, singles_[v - first_single]);
        return;
    }
    if (is_trail(v)) {
        const trail_step& step = trail_[static_cast<std::size_t>(i)];
        switch (v) {
        case t_name: append(out, step.name); return;
        case t_name_html: append(out, step.name_html); return;
        case t_url: append(out, step.url); return;
        default: return;
        }
    }
    if (is_number(v)) {
        append_decimal(out, number(v, i));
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
    // within the files or the folders, a row's counter is its place there
    const std::int32_t counter = family_of(v) == all_family ? r.counter : i + 1;
    switch (member_of(v)) {
    case m_counter: return counter;
    case m_mod2: return counter % 2;
    case m_after_first: return counter > 1 ? 1 : 0;
    case m_dir: return n.is_folder ? 1 : 0;
    default: return marker ? 0 : n.valid;  // dir_dir
    }
}

void listing_rows::row_text(int member, const row& r, kkchar& out) const {
    const kkfile_node& n = *r.node;
    if (member == m_row || is_end_marker(n)) return;
    const bool folder = n.is_folder != 0;
    switch (member) {
    case m_name: append(out, n.name); return;
    case m_ext: append(out, n.extension()); return;
    case m_time: time_text(n, out); return;
    case m_rel_path:
        relative_path(n);
        append(out, rel_path_);
        return;
    case m_rel_path_html:
        relative_path(n);
        append(out, rel_path_html_);
        return;
    case m_url: link_of(n, out); return;
    case m_name_html: append_html_escaped(out, n.name); return;
    case m_ext_html: append_html_escaped(out, n.extension()); return;
    case m_full_name_json:
    case m_full_name_csv:
        set_text(scratch_, n.name.text(), n.name.length());
        append(scratch_.bytes(), n.extension());
        append_escaped_for(member, scratch_, out);
        return;
    case m_path_json:
    case m_path_csv:
        relative_path(n);
        set_text(scratch_, rel_path_.text(), rel_path_.length());
        append(scratch_.bytes(), n.name);
        append(scratch_.bytes(), n.extension());
        append_escaped_for(member, scratch_, out);
        return;
    case m_media_json:
    case m_media_csv:
        append_escaped_for(member, kind_of(r).media, out);
        return;
    case m_time_iso: {
        kkval iso("");
        format_time(iso, kkval("%Y-%m-%dT%H:%M:%SZ"), n.time);
        append(out, iso);
        return;
    }
    case m_media: append(out, kind_of(r).media); return;
    case m_image: append(out, kind_of(r).image); return;
    case m_icon:
        if (kind_of(r).icon >= 0) {
            const std::string& css_class = lookups_->icons().css_class(kind_of(r).icon);
            out.append(css_class.data(), static_cast<int>(css_class.size()));
        }
        return;
    case m_tree_size:
    case m_tree_size_units:
    case m_tree_size_bytes:
    case m_tree_files:
    case m_tree_folders:
        if (folder) {
            auto found = folder_totals_.find(&n);
            append_tree_size(member, found == folder_totals_.end() ? subtree_totals{} : found->second, out);
        }
        return;
    case m_path_text:
        relative_path(n);
        set_text(scratch_, rel_path_.text(), rel_path_.length());
        append(scratch_.bytes(), n.name);
        append(scratch_.bytes(), n.extension());
        {
            kkval escaped("");
            append_text_escaped(scratch_.view(), escaped);
            append(out, escaped);
        }
        return;
    case m_digest:
        if (p_.digests) {
            const auto found = p_.digests->find(&n);
            if (found != p_.digests->end()) {
                const std::string text = digest_text(found->second);
                out.append(text.data(), static_cast<int>(text.size()));
            }
        }
        return;
    default: break;
    }
    if (folder) return;  // size, units and download time are for files
    switch (member) {
    case m_size: lookups_->append_size(n.size, out); return;
    case m_size_units: lookups_->append_size_unit(n.size, out); return;
    case m_dwld_time: append_download_time(out, n.size); return;
    case m_size_bytes: append_decimal(out, static_cast<std::uint64_t>(n.size)); return;
    default: return;
    }
}

// Appends text escaped for the member's kind of output: the inside of a
// JSON string or a whole CSV field.
void listing_rows::append_escaped_for(int member, const kkval& text, kkchar& out) const {
    kkval escaped("");
    const bool json = member == m_full_name_json || member == m_path_json || member == m_media_json;
    if (json) {
        append_json_escaped(text.view(), escaped);
    } else {
        append_csv_field(text.view(), escaped);
    }
    append(out, escaped);
}

// Entries often share a time (files unpacked or copied together), so the
// last conversion is remembered.
void listing_rows::time_text(const kkfile_node& n, kkchar& out) const {
    if (!last_time_known_ || n.time != last_time_) {
        last_time_known_ = true;
        last_time_ = n.time;
        format_time_in_zone(last_time_text_, p_.date_format, n.time, local_times_);
    }
    append(out, last_time_text_);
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
    // a merged listing's source links its entries from its own place: the
    // path below its top-level folder
    const source_links* source = nullptr;
    if (p_.source_links_of && !chain.empty()) {
        const auto found = p_.source_links_of->find(chain.back());
        if (found != p_.source_links_of->end()) source = &found->second;
    }
    rel_path_ = "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        append(rel_path_.bytes(), (*it)->name);
        rel_path_.concat("/");
    }
    rel_path_html_ = "";
    append_html_escaped(rel_path_, rel_path_html_);
    rel_path_link_.set_text(source ? source->entries : p_.link_base);
    kkval below("");
    if (source) {
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
            append(below.bytes(), (*it)->name);
            below.concat("/");
        }
    }
    const kkval& linked = source ? below : rel_path_;
    if (p_.links == link_encoding::html) {
        append_html_escaped(linked, rel_path_link_);
    } else {
        append_link_encoded(linked, rel_path_link_);
    }
}

// The link base, then rel_path, name, extension and "/" for a folder,
// HTML-escaped or percent-encoded with the separators kept; both work byte by byte (a
// path's parts end in ASCII), so the parts are encoded one by one.
void listing_rows::link_of(const kkfile_node& n, kkchar& out) const {
    if (p_.site && n.is_folder) {
        // a site's folder leads to its page, when it has one
        const auto page = p_.site->subfolder_pages.find(&n);
        if (page != p_.site->subfolder_pages.end()) {
            append(out, page->second);
            return;
        }
    }
    if (p_.source_links_of && !n.parent()) {
        const auto source = p_.source_links_of->find(&n);
        if (source != p_.source_links_of->end()) {
            append(out, source->second.self);
            return;
        }
    }
    relative_path(n);
    append(out, rel_path_link_);
    if (p_.links == link_encoding::html) {
        append_html_escaped(out, n.name);
        append_html_escaped(out, n.extension());
    } else {
        const std::string_view name = n.name.view(), extension = n.extension();
        append_url_encoded(name.data(), static_cast<int>(name.size()), out, true);
        append_url_encoded(extension.data(), static_cast<int>(extension.size()), out, true);
    }
    if (n.is_folder) out.append("/", 1);
    // a folder without a listing of its own is linked as a single listing
    // links it: the link with folder_listing behind it opens the folder
    if (p_.unlisted_subfolders && p_.unlisted_subfolders->count(&n)) out.append("#", 1);
}

const row_lookups::file_kind& listing_rows::kind_of(const row& r) const {
    return r.node->is_folder ? lookups_->folder_kind() : lookups_->kind(r.kind);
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
