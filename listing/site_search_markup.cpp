#include <string>
#include <string_view>

#include "listing/site_search_index.h"

namespace brevano {

namespace {

// site_root is made of "../" steps; it is escaped all the same, as the
// value of an attribute.
std::string attribute_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string site_search_markup(std::string_view site_root) {
    const std::string root = attribute_text(site_root);
    return "<div class=\"site-search\" id=\"site-search\" data-root=\"" + root +
           "\" hidden><label for=\"site-search-q\">Search the site by name</label> "
           "<input type=\"search\" id=\"site-search-q\" autocomplete=\"off\" spellcheck=\"false\" "
           "placeholder=\"A name or its beginning\">"
           "<p id=\"site-search-status\" class=\"site-search-status\" role=\"status\"></p>"
           "<ol id=\"site-search-results\" class=\"site-search-results\"></ol></div>\n"
           "<script src=\"" + root + std::string(site_search_index::folder_name()) + "/search.js\"></script>\n";
}

}  // namespace brevano
