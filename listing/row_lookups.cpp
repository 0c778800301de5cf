#include "listing/row_lookups.h"

#include <algorithm>
#include <functional>

#include "settings/settings_file.h"
#include "core/kkhash.h"
#include "files/number_format.h"
#include "files/time_utils.h"
#include "listing/auto_size.h"
#include "listing/listing_parameters.h"
#include "shell/content_type.h"

namespace brevano {

namespace {

// The first value of key; false, with out empty, when the table or key is
// missing.
bool first_of(const settings_file* table, const kkval& key, kkval& out) {
    if (table) return table->first_value(key, out);
    out = "";
    return false;
}

// Looks key up in the extension table, then the content type's group in the
// type table, then "other"; false, with out empty, when none has it.
bool look_up(const settings_file* ext_table, const settings_file* type_table, const kkval& key, const kkval& group,
             kkval& out) {
    return first_of(ext_table, key, out) || (group.length() > 0 && first_of(type_table, group, out)) ||
           first_of(type_table, kkval("other"), out);
}

void append(kkchar& out, const kkval& text) { out.append(text.text(), text.length()); }

// The user's image folder as a URL prefix: "/" separated, ending in "/".
kkval url_prefix_of(const kkval& image_dir) {
    kkval prefix;
    prefix.set_text(image_dir);
    prefix.replace("\\", "/");
    const int n = prefix.length();
    if (n > 0 && prefix.text()[n - 1] != '/') prefix.concat("/");
    return prefix;
}

}  // namespace

row_lookups::row_lookups(const listing_parameters& p)
    : p_(p), icons_(url_prefix_of(p.image_dir), p.data_folder) {
    const kkval prefix = url_prefix_of(p.image_dir);
    image_dir_html_.bytes().append_html_escaped(prefix.text(), prefix.length());

    const int units = static_cast<int>(p.sizes);
    if (p.sizes != size_unit::bytes && p.unit_names) {
        kkval found;
        p.unit_names->get(kkval(units), found);
        unit_text_.set_text(found);
    }
    // more divisions than this leave nothing of a 64-bit size
    divisions_ = units < 0 || units > 7 ? 7 : units;

    kkval icon;
    first_of(p.type_descriptions, kkval("folder"), folder_kind_.media);
    set_icon(first_of(p.type_images, kkval("folder"), icon), icon, folder_kind_);
}

// An icon file found in a table: its icon and its address.
void row_lookups::set_icon(bool found, const kkval& file, file_kind& kind) {
    kind.icon = found ? icons_.icon_of(file) : -1;
    kind.image = kind.icon < 0 ? kkval("") : icons_.image(kind.icon);
}

std::int32_t row_lookups::kind_of(std::string_view extension) {
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>()(extension);
    if (!slots_.empty()) {
        for (slot &= mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            if (kinds_[static_cast<std::size_t>(slots_[slot])].extension == extension) return slots_[slot];
        }
    }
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
    file_kind e;
    look_up(p_.ext_descriptions, p_.type_descriptions, key, group, e.media);
    kkval icon;
    bool found = look_up(p_.ext_images, p_.type_images, key, group, icon);
    set_icon(found, icon, e);
    e.extension = std::string(extension);
    kinds_.push_back(std::move(e));
    const auto id = static_cast<std::int32_t>(kinds_.size() - 1);
    if (kinds_.size() * 2 > slots_.size()) {
        // at most half full: place every extension again in twice the room
        slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
        mask = slots_.size() - 1;
        for (std::int32_t known = 0; known <= id; ++known) {
            std::size_t at = std::hash<std::string_view>()(kinds_[static_cast<std::size_t>(known)].extension);
            for (at &= mask; slots_[at] >= 0; at = (at + 1) & mask) {
            }
            slots_[at] = known;
        }
    } else {
        slots_[slot] = id;
    }
    return id;
}

void row_lookups::number_text(std::uint64_t n, kkval& out) const {
    if (!p_.number_format) {
        const std::string digits = std::to_string(n);
        kkchar& bytes = out.bytes();
        bytes.set_length(0);
        bytes.append(digits.c_str(), static_cast<int>(digits.size()));
        return;
    }
    format_count_with(out, n, *p_.number_format);
}

// The user's decimal separator, "." when the number format has none.
std::string_view row_lookups::decimal_point() const {
    if (p_.number_format && !p_.number_format->decimal_separator.empty())
        return p_.number_format->decimal_separator;
    return ".";
}

// Sizes in kilobytes or megabytes take few values, and formatting one in
// the user's number format is costly: each value is formatted once (up to a
// bound, so that sizes in bytes cannot make the memory grow with the tree).
void row_lookups::append_size(std::uint64_t size, kkchar& out) {
    if (p_.sizes == size_unit::automatic) {
        kkval number(""), unit("");
        auto_size(size, decimal_point(), number, unit);
        append(out, number);
        return;
    }
    for (int i = 0; i < divisions_; ++i) size /= 1024;
    if (p_.sizes != size_unit::bytes) size += 1;
    auto known = size_texts_.find(size);
    if (known != size_texts_.end()) {
        append(out, known->second);
        return;
    }
    kkval text("");
    number_text(size, text);
    append(out, text);
    if (size_texts_.size() < 4096) size_texts_.emplace(size, std::move(text));
}

void row_lookups::append_size_unit(std::uint64_t size, kkchar& out) const {
    if (p_.sizes == size_unit::automatic) {
        kkval number(""), unit("");
        auto_size(size, decimal_point(), number, unit);
        append(out, unit);
        return;
    }
    append(out, unit_text_);
}

const kkval& row_lookups::date_generated() {
    if (!date_generated_made_) {
        format_time_in_zone(date_generated_, p_.date_format, now(), p_.dates == date_zone::local);
        date_generated_made_ = true;
    }
    return date_generated_;
}

}  // namespace brevano
