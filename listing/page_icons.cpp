#include "listing/page_icons.h"

#include <cctype>

#include "files/file_io.h"

namespace brevano {

namespace {

// Icons are small pictures: a file beyond this is not embedded whole in every page.
constexpr std::int64_t largest_icon = 256 * 1024;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string extension_of(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? "" : lower(file.substr(dot + 1));
}

// The media type of an icon file by its extension and first bytes; "" for
// a file that is not a picture of a kind a browser shows.
std::string media_type_of(const std::string& file, const std::string& bytes) {
    const std::string ext = extension_of(file);
    if (ext == "svg") return bytes.find("<svg") != std::string::npos ? "image/svg+xml" : "";
    if (ext == "png" && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
    if (ext == "gif" && bytes.compare(0, 4, "GIF8") == 0) return "image/gif";
    if ((ext == "jpg" || ext == "jpeg") && bytes.compare(0, 3, "\xff\xd8\xff") == 0) return "image/jpeg";
    return "";
}

// A file name of the tables that stays inside its folder.
bool is_plain_file_name(const std::string& file) {
    return !file.empty() && file[0] != '.' && file.find_first_of("/\\:") == std::string::npos;
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned long v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// SVG text in a data URL: percent-encoded except for the characters that
// are safe in an HTML attribute and a quoted CSS string alike; runs of
// white space become one blank.
std::string svg_data(const std::string& svg) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    bool blank = false;
    for (unsigned char c : svg) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += "%20";
        blank = false;
        if (std::isalnum(c) || std::string("-._~:/=;,()!*+?@$").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// text inside a quoted CSS string in a style element: quotes, backslashes,
// line breaks and "<" (which could end the element) as CSS escapes.
std::string css_string(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c == '<' || c < 0x20 || c == 0x7f) {
            out += '\\';
            if (c >= 16) out += hex[c >> 4];
            out += hex[c & 15];
            out += ' ';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// "ic-" and the file's name without its extension, in letters, digits, "-"
// and "_".
std::string class_of(const std::string& file) {
    std::string name = file.substr(0, file.rfind('.'));
    std::string out = "ic-";
    for (unsigned char c : name) out += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    return out;
}

std::string read_small_file(const kkval& path) {
    const std::int64_t size = file_size(path);
    if (size <= 0 || size > largest_icon) return "";
    file_handle in = open_file(path, kkval("r"));
    if (in == invalid_file_handle) return "";
    kkval bytes;
    const int n = read_bytes(bytes, static_cast<int>(size), in);
    close_file(in);
    return n == size ? std::string(bytes.view()) : "";
}

}  // namespace

page_icons::page_icons(const kkval& image_dir, const kkval& data_folder) : image_dir_(image_dir) {
    for (const char* below : {"\\images\\", "\\..\\images\\"}) {
        kkval folder(data_folder);
        folder.concat(below);
        icon_folders_.push_back(folder);
    }
}

std::string page_icons::data_url(const std::string& file) const {
    if (!is_plain_file_name(file)) return "";
    for (const kkval& folder : icon_folders_) {
        kkval path(folder);
        path.concat(file.c_str());
        const std::string bytes = read_small_file(path);
        if (bytes.empty()) continue;
        const std::string type = media_type_of(file, bytes);
        if (type.empty()) return "";
        if (type == "image/svg+xml") return "data:" + type + "," + svg_data(bytes);
        return "data:" + type + ";base64," + base64(bytes);
    }
    return "";
}

std::int32_t page_icons::icon_of(const kkval& file_name) {
    const std::string file(file_name.view());
    if (file.empty()) return -1;
    for (std::size_t k = 0; k < icons_.size(); ++k)
        if (icons_[k].file == file) return static_cast<std::int32_t>(k);
    icon made;
    made.file = file;
    made.css_class = class_of(file);
    for (const icon& known : icons_)
        if (known.css_class == made.css_class) made.css_class += "-" + std::to_string(icons_.size());
    std::string url;
    if (image_dir_.length() > 0) {
        url = std::string(image_dir_.view()) + file;
    } else {
        url = data_url(file);
    }
    made.image.bytes().append_html_escaped(url.data(), static_cast<int>(url.size()));
    if (!url.empty())
        made.rule = "." + made.css_class + "{background-image:url(\"" + css_string(url) + "\")}";
    icons_.push_back(std::move(made));
    return static_cast<std::int32_t>(icons_.size() - 1);
}

void page_icons::append_rule(std::int32_t icon, kkchar& out) const {
    const std::string& rule = icons_[at(icon)].rule;
    out.append(rule.data(), static_cast<int>(rule.size()));
}

}  // namespace brevano
