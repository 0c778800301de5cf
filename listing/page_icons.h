#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kkchar.h"
#include "core/kkval.h"

namespace brevano {

// The icons of a run's listings, each icon file of the tables once. A page
// names a row's icon by a CSS class and states, once per page, the rule that
// draws each class it uses: the icon itself as a data URL when the user set
// no image folder (the page then shows its icons wherever it is saved), or
// the icon's file in the user's image folder, used as given.
class page_icons {
public:
    // image_dir: the user's image folder as a URL prefix ("/" separated,
    // ending in "/"), or empty; data_folder: where the bundled icons are
    // found (in its images folder, or in the images folder beside it).
    page_icons(const kkval& image_dir, const kkval& data_folder);

    // The icon of an icon file named in the tables: a number for the
    // members below, or -1 for none.
    std::int32_t icon_of(const kkval& file);
    // Its CSS class, "ic-" and the file's name without extension ("ic-folder").
    const std::string& css_class(std::int32_t icon) const { return icons_[at(icon)].css_class; }
    // Its address for an attribute (an img's src), HTML-escaped: the file in
    // the image folder, or the data URL ("" when the icon cannot be read).
    const kkval& image(std::int32_t icon) const { return icons_[at(icon)].image; }
    // Appends the CSS rule that draws the icon's class (nothing for an icon
    // that cannot be read).
    void append_rule(std::int32_t icon, kkchar& out) const;

private:
    struct icon {
        std::string file;
        std::string css_class;
        kkval image = kkval("");
        std::string rule;
    };
    static std::size_t at(std::int32_t icon) { return static_cast<std::size_t>(icon); }
    std::string data_url(const std::string& file) const;

    kkval image_dir_;
    std::vector<kkval> icon_folders_;  // where the bundled icons may lie, in order
    std::vector<icon> icons_;
};

}  // namespace brevano
