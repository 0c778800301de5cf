#include <string>
#include <string_view>

#include "core/kkchar.h"
#include "listing/site_search_index.h"

namespace brevano {

std::string site_search_markup(std::string_view site_root) {
    // site_root is made of "../" steps; it is escaped all the same, as the value of an attribute
    kkchar escaped;
    escaped.append_html_escaped(site_root.data(), static_cast<int>(site_root.size()));
    const std::string root(escaped.view());
    return "<div class=\"site-search\" id=\"site-search\" data-root=\"" + root +
           "\" hidden><label for=\"site-search-q\">Search the site by name</label> "
           "<input type=\"search\" id=\"site-search-q\" autocomplete=\"off\" spellcheck=\"false\" "
           "placeholder=\"A name or its beginning\">"
           "<p id=\"site-search-status\" class=\"site-search-status\" role=\"status\"></p>"
           "<ol id=\"site-search-results\" class=\"site-search-results\"></ol></div>\n"
           "<script src=\"" + root + std::string(site_search_index::folder_name()) + "/search.js\"></script>\n";
}

}  // namespace brevano
