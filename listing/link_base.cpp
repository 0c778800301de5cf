#include "listing/link_base.h"

#include <cctype>
#include <string>

#include "listing/url_encode.h"

namespace brevano {

namespace {

// An absolute path taken apart: its root ("" for a path that starts at "\\",
// "C:" for a drive, "\\\\server\\share" for a share) and its folders, with
// "." and ".." resolved.
struct path_parts {
    std::string root;
    std::vector<std::string> names;
};

path_parts parts_of(const kkval& path) {
    const std::string text(path.view());
    path_parts parts;
    std::size_t at = 0;
    // Example: "\\srv\share\a\b" gives server_end 5, share_end 11, root "\\srv\share" and names a,
    // b.
    if (text.compare(0, 2, "\\\\") == 0) {
        // \\server\share: both belong to the root
        std::size_t server_end = text.find('\\', 2);
        // Without a separator after the share, the whole text is the root and there are no names.
        std::size_t share_end = server_end == std::string::npos ? std::string::npos : text.find('\\', server_end + 1);
        parts.root = text.substr(0, share_end);
        at = share_end == std::string::npos ? text.size() : share_end;
    } else if (text.size() >= 2 && text[1] == ':') {
        parts.root = text.substr(0, 2);
        // The drive letter is uppercased, so file URLs always show it in one form.
        parts.root[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(parts.root[0])));
        at = 2;
    }
    while (at < text.size()) {
        std::size_t end = text.find('\\', at);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(at, end - at);
        // A ".." at the root is dropped, and empty names from doubled separators are skipped.
        if (name == "..") {
            if (!parts.names.empty()) parts.names.pop_back();
        } else if (!name.empty() && name != ".") {
            parts.names.push_back(name);
        }
        // Stepping past the separator; after the last name, at passes the size and the loop ends.
        at = end + 1;
    }
    return parts;
}

// Roots compare without case: drive letters and share names have none.
bool same_root(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void append_name(kkval& out, const std::string& name, link_encoding links) { append_link_name(out, name, links); }

void append_names(kkval& out, const std::vector<std::string>& names, std::size_t from, link_encoding links) {
    for (std::size_t k = from; k < names.size(); ++k) {
        append_name(out, names[k], links);
        // Each name is followed by "/", so an entry's path can be appended straight after the
        // base.
        out.concat("/");
    }
}

// file:///C:/folder/, file://server/share/folder/ or file:///folder/.
kkval file_url(const path_parts& listed, link_encoding links) {
    kkval url("file://");
    if (listed.root.compare(0, 2, "\\\\") == 0) {
        std::string share = listed.root.substr(2);
        for (char& c : share)
            if (c == '\\') c = '/';
        url.concat(share.c_str());
        url.concat("/");
    } else {
        url.concat("/");
        if (!listed.root.empty()) {
            url.concat(listed.root.c_str());
            url.concat("/");
        }
    }
    append_names(url, listed.names, 0, links);
    return url;
}

}  // namespace

void append_link_name(kkval& out, std::string_view name, link_encoding links) {
    if (links == link_encoding::html) {
        out.bytes().append_html_escaped(name.data(), static_cast<int>(name.size()));
    } else {
        append_url_encoded(name.data(), static_cast<int>(name.size()), out.bytes(), false);
    }
}

kkval link_base_from(const kkval& page_folder, const kkval& listed_folder, link_encoding links) {
    const path_parts page = parts_of(page_folder), listed = parts_of(listed_folder);
    if (!same_root(page.root, listed.root)) return file_url(listed, links);
    std::size_t common = 0;
    // Names are compared exactly, case included.
    while (common < page.names.size() && common < listed.names.size() &&
           page.names[common] == listed.names[common])
        ++common;
    kkval base("");
    // Example: page C:\site\music\pop and listed C:\site\books share 1 name, which gives
    // "../../books/".
    for (std::size_t up = common; up < page.names.size(); ++up) base.concat("../");
    append_names(base, listed.names, common, links);
    return base;
}

kkval link_base_at_url(const kkval& base_url, const std::vector<kkval>& folders_below, link_encoding links) {
    kkval base("");
    // The user's URL is HTML-escaped only, never percent-encoded.
    base.bytes().append_html_escaped(base_url.text(), base_url.length());
    // An empty base stays empty and gets no "/".
    if (base.length() > 0 && base.text()[base.length() - 1] != '/') base.concat("/");
    for (const kkval& folder : folders_below) {
        append_name(base, std::string(folder.view()), links);
        base.concat("/");
    }
    return base;
}

}  // namespace brevano
