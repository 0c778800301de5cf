#include "listing/template_variables.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/kkcgi.h"
#include "core/kkhash.h"
#include "files/number_format.h"
#include "files/time_utils.h"
#include "listing/url_encode.h"
#include "platform/content_type.h"

namespace brevano {

namespace {

// The variables of one family, in the order of their names below; the all
// family has children as its last member.
enum member : int {
    m_row, m_counter, m_mod2, m_dir, m_name, m_ext, m_time, m_size, m_dir_dir, m_rel_path, m_url,
    m_size_units, m_dwld_time, m_media, m_image, m_name_html, m_media_html, m_rel_path_html,
    family_size, m_children = family_size
};
constexpr int all_base = 0;
constexpr int files_base = family_size + 1;
constexpr int folders_base = files_base + family_size;
enum single : int {
    s_show_folders = folders_base + family_size, s_show_summary, s_image_dir, s_total_files,
    s_total_folders, s_total_size, s_date_generated, variable_count
};
static_assert(variable_count == 62, "a listing hands 62 variables to its template");

const char* const member_names[family_size] = {
    "", "counter", "mod2", "dir", "name", "ext", "time", "size", "dir_dir", "rel_path", "url",
    "size_units", "dwld_time", "media", "image", "name_html", "media_html", "rel_path_html"};
const char* const single_names[] = {"show_folders", "show_summary", "image_dir", "total_files",
                                    "total_folders", "total_size", "date_generated"};

std::string variable_name(int v) {
    if (v >= s_show_folders) return single_names[v - s_show_folders];
    if (v == all_base + m_children) return "children_all";
    const char* family = v < files_base ? "all" : v < folders_base ? "files" : "folders";
    int m = v < files_base ? v : v < folders_base ? v - files_base : v - folders_base;
    if (m == m_row) return family;
    return std::string(member_names[m]) + "_" + family;
}

// The estimated download time of size bytes at 7,000 bytes per second:
// "N sec", "N min" or "H h M min".
kkval download_time_text(std::uint64_t size) {
    std::uint64_t t = size / 7000;
    std::string text;
    if (t < 60) {
        text = std::to_string(t + 1) + " sec";
    } else if (t < 3600) {
        text = std::to_string(t / 60 + 1) + " min";
    } else {
        text = std::to_string(t / 3600) + " h " + std::to_string(t % 3600 / 60 + 1) + " min";
    }
    return kkval(text.c_str());
}

// Description and icon of one kind of file, looked up once per extension.
struct media_entry {
    kkval media;
    kkval image;
};

class variable_builder {
public:
    variable_builder(kkfile_tree& tree, const listing_parameters& p) : tree_(tree), p_(p) {
        for (auto& list : lists_) list = std::make_unique<kkarr>();
        normalise_image_dir();
        local_times_ = p.utc_dates == 0;
        if (p.size_units != 0 && p.unit_names) {
            kkval found;
            p.unit_names->get(kkval(p.size_units), found);
            unit_text_.set_text(found);
        }
        // more divisions than this leave nothing of a 64-bit size
        divisions_ = p.size_units < 0 || p.size_units > 7 ? 7 : p.size_units;
    }

    void walk() {
        for (kkfile_node* n = tree_.first(); n;) {
            append(all_base + m_row, kkval(""));
            append(all_base + m_children, kkval(n->first_child() ? 1 : 0));
            if (n->is_folder && !n->valid) {
                end_marker_row();
            } else {
                entry_row(*n);
            }
            kkfile_node* next = tree_.next_in_preorder(n);
            // An entry without children is not needed again (only folders
            // give later rows their paths): freeing it at once keeps a big
            // listing from holding its tree and its variables together.
            if (!n->first_child()) tree_.remove(n);
            n = next;
        }
        append(s_show_folders, kkval(p_.show_folders));
        append(s_show_summary, kkval(p_.show_summary));
        append(s_image_dir, kkval(image_dir_));
        append(s_total_files, kkval(file_count_));
        append(s_total_folders, kkval(folder_count_));
        append(s_total_size, number_text(total_size_));
        std::int32_t generated = now();
        if (local_times_) generated = utc_to_local(generated);
        kkval date;
        format_time(date, p_.date_format, generated);
        append(s_date_generated, std::move(date));
    }

    void store_into(kkhash_array& store) {
        for (int v = 0; v < variable_count; ++v)
            store.set_array(kkval(variable_name(v).c_str()), lists_[v].release());
    }

private:
    void append(int v, kkval&& value) { lists_[v]->push_back(value); }
    // The same value into the all family and into the row's own family.
    void append_both(int base, int m, kkval&& value) {
        lists_[all_base + m]->push_back_copy(value);
        lists_[base + m]->push_back(value);
    }

    void normalise_image_dir() {
        image_dir_.set_text(p_.image_dir);
        image_dir_.replace("\\", "/");
        int n = image_dir_.length();
        if (n > 0 && image_dir_.text()[n - 1] != '/') image_dir_.concat("/");
    }

    void end_marker_row() {
        append(all_base + m_counter, kkval(0));
        append(all_base + m_mod2, kkval(0));
        append(all_base + m_dir, kkval(1));
        append(all_base + m_dir_dir, kkval(0));
        for (int m : {m_name, m_ext, m_time, m_size, m_rel_path, m_url, m_size_units, m_dwld_time,
                      m_media, m_image, m_name_html, m_rel_path_html})
            append(all_base + m, kkval(""));
    }

    void entry_row(kkfile_node& n) {
        bool folder = n.is_folder != 0;
        int base = folder ? folders_base : files_base;
        std::int64_t& own_count = folder ? folder_count_ : file_count_;
        ++all_count_;
        ++own_count;
        append(all_base + m_counter, kkval(all_count_));
        append(all_base + m_mod2, kkval(all_count_ % 2));
        append(base + m_row, kkval(""));
        append(base + m_counter, kkval(own_count));
        append(base + m_mod2, kkval(own_count % 2));
        append_both(base, m_dir, kkval(folder ? 1 : 0));
        append_both(base, m_dir_dir, kkval(n.valid));
        append_both(base, m_name, kkval(n.name));
        append_both(base, m_ext, kkval(n.extension));

        append_both(base, m_time, time_text(n));

        kkval rel_path = relative_path(n);
        append_both(base, m_url, link_of(n, rel_path));
        kkval name_html(n.name);
        name_html.bytes().html_escape();
        append_both(base, m_name_html, std::move(name_html));
        kkval rel_path_html(rel_path);
        rel_path_html.bytes().html_escape();
        append_both(base, m_rel_path_html, std::move(rel_path_html));
        append_both(base, m_rel_path, std::move(rel_path));

        if (folder) {
            append_both(base, m_size, kkval(""));
            append_both(base, m_size_units, kkval(""));
            append_both(base, m_dwld_time, kkval(""));
            const media_entry& kind = folder_media();
            append_both(base, m_media, kkval(kind.media));
            append_both(base, m_image, kkval(kind.image));
        } else {
            total_size_ += n.size;
            append_both(base, m_size, size_text(n.size));
            append_both(base, m_size_units, kkval(unit_text_));
            append_both(base, m_dwld_time, download_time_text(n.size));
            const media_entry& kind = file_media(n.extension);
            append_both(base, m_media, kkval(kind.media));
            append_both(base, m_image, kkval(kind.image));
        }
    }

    // The node's time as text; the node keeps the time converted to local
    // time when dates are local. Entries often share a time (files unpacked
    // or copied together), so the last conversion is remembered.
    kkval time_text(kkfile_node& n) {
        if (!last_time_known_ || n.time != last_time_) {
            last_time_known_ = true;
            last_time_ = n.time;
            last_local_time_ = local_times_ ? utc_to_local(n.time) : n.time;
            format_time(last_time_text_, p_.date_format, last_local_time_);
        }
        n.time = last_local_time_;
        return kkval(last_time_text_);
    }

    // The names of the node's ancestors from the top down, each with "/".
    kkval relative_path(const kkfile_node& n) {
        kkfile_node* parent = n.parent();
        if (parent != rel_path_parent_) {
            rel_path_parent_ = parent;
            rel_path_ = "";
            std::vector<const kkfile_node*> chain;
            for (const kkfile_node* a = parent; a; a = a->parent()) chain.push_back(a);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                rel_path_.concat((*it)->name);
                rel_path_.concat("/");
            }
        }
        return kkval(rel_path_);
    }

    kkval link_of(const kkfile_node& n, const kkval& rel_path) const {
        kkval link(rel_path);
        link.concat(n.name);
        link.concat(n.extension);
        if (n.is_folder) link.concat("/");
        if (p_.html_links) {
            link.bytes().html_escape();
            return link;
        }
        kkval encoded = url_encode(link);
        // the path separators stay readable
        encoded.replace("%2F", "/");
        return encoded;
    }

    kkval number_text(std::uint64_t n) const {
        // as text: the integer form of a value is signed, and sizes above its
        // range would show as negative numbers
        kkval number(std::to_string(n).c_str());
        if (!p_.number_format) return kkval(number.text());
        kkval out;
        format_number_with(out, number, *p_.number_format);
        return out;
    }

    kkval size_text(std::uint64_t size) const {
        for (int i = 0; i < divisions_; ++i) size /= 1024;
        if (p_.size_units != 0) size += 1;
        return number_text(size);
    }

    // The first value of key; false, with out empty, when the table or key
    // is missing.
    static bool first_of(const kkcgi* table, const kkval& key, kkval& out) {
        if (table) return table->first_value(key, out);
        out = "";
        return false;
    }

    // Looks key up in the extension table, then the content type's group in
    // the type table, then "other"; false, with out empty, when none has it.
    static bool look_up(const kkcgi* ext_table, const kkcgi* type_table, const kkval& key,
                        const kkval& group, kkval& out) {
        return first_of(ext_table, key, out) ||
               (group.length() > 0 && first_of(type_table, group, out)) ||
               first_of(type_table, kkval("other"), out);
    }

    // An icon file found in a table, as a link below the image folder.
    kkval icon_link(bool found, const kkval& file) const {
        if (!found) return kkval("");
        kkval link(image_dir_);
        link.concat(file);
        return link;
    }

    const media_entry& file_media(const kkval& extension) {
        std::string ext(extension.text(), static_cast<std::size_t>(extension.length()));
        auto cached = media_cache_.find(ext);
        if (cached != media_cache_.end()) return cached->second;
        kkval key(extension);
        key.erase_prefix(1);
        key.to_lower();
        kkval type, group("");
        if (content_type_of(extension, type)) {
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
        return media_cache_.emplace(std::move(ext), std::move(e)).first->second;
    }

    const media_entry& folder_media() {
        if (!folder_media_) {
            folder_media_ = std::make_unique<media_entry>();
            kkval icon;
            first_of(p_.type_descriptions, kkval("folder"), folder_media_->media);
            bool found = first_of(p_.type_images, kkval("folder"), icon);
            folder_media_->image = icon_link(found, icon);
        }
        return *folder_media_;
    }

    kkfile_tree& tree_;
    const listing_parameters& p_;
    std::unique_ptr<kkarr> lists_[variable_count];
    kkval image_dir_;
    kkval unit_text_ = kkval("");
    bool local_times_ = true;
    int divisions_ = 0;
    std::int64_t all_count_ = 0, file_count_ = 0, folder_count_ = 0;
    std::uint64_t total_size_ = 0;
    bool last_time_known_ = false;
    std::int32_t last_time_ = 0, last_local_time_ = 0;
    kkval last_time_text_;
    kkfile_node* rel_path_parent_ = nullptr;
    kkval rel_path_ = kkval("");
    std::unordered_map<std::string, media_entry> media_cache_;
    std::unique_ptr<media_entry> folder_media_;
};

}  // namespace

void build_template_variables(kkfile_tree& tree, const listing_parameters& p, kkhash_array& store) {
    variable_builder builder(tree, p);
    builder.walk();
    builder.store_into(store);
}

}  // namespace brevano
