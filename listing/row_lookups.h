#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kkchar.h"
#include "core/kkval.h"
#include "listing/page_icons.h"

namespace brevano {

struct listing_parameters;

// What every listing of a run looks up the same way: the description and
// icon of each kind of file, and the text of each size in the user's unit
// and number format. A run that writes one listing per folder meets the same
// few extensions and sizes in every folder, so each is looked up once for the
// run rather than once per folder. Used by one thread at a time.
class row_lookups {
public:
    // Description and icon of one kind of file.
    struct file_kind {
        kkval media;
        kkval image;            // for an attribute, as page_icons gives it
        std::int32_t icon = -1;  // of icons(); -1 for none
        std::string extension;  // as the file has it
    };

    // The tables, units and number format of p are read, not copied: p (or
    // a copy that keeps them) must outlive this.
    explicit row_lookups(const listing_parameters& p);

    // The kind of a file with this extension (the dot included, or empty):
    // a number for kind().
    std::int32_t kind_of(std::string_view extension);
    const file_kind& kind(std::int32_t k) const { return kinds_[static_cast<std::size_t>(k)]; }
    const file_kind& folder_kind() const { return folder_kind_; }
    // The icon folder as a URL prefix: "/" separated, ending in "/",
    // HTML-escaped for an attribute; empty when the icons go in the page.
    const kkval& image_dir() const { return image_dir_html_; }
    const page_icons& icons() const { return icons_; }

    // A file size as its size member shows it, and its unit.
    void append_size(std::uint64_t size, kkchar& out);
    void append_size_unit(std::uint64_t size, kkchar& out) const;
    // A count in the user's number format.
    void number_text(std::uint64_t n, kkval& out) const;
    // The time of the run in the date format and zone of its listings,
    // taken and formatted once: every listing of a run (one per folder,
    // say) shows the same time.
    const kkval& date_generated();

private:
    std::string_view decimal_point() const;
    void set_icon(bool found, const kkval& file, file_kind& kind);

    const listing_parameters& p_;
    std::vector<file_kind> kinds_;
    // kinds_ by extension: open addressing over the extension's hash, so
    // that a row's look-up reads its extension in place
    std::vector<std::int32_t> slots_;
    file_kind folder_kind_;
    kkval image_dir_html_ = kkval("");
    page_icons icons_;
    kkval unit_text_ = kkval("");
    int divisions_ = 0;
    std::unordered_map<std::uint64_t, kkval> size_texts_;
    kkval date_generated_;
    bool date_generated_made_ = false;
};

}  // namespace brevano
