/*
 * Converts between a program's strings and the text forms of a desktop entry: the quoted words of
 * an Exec line, escaped key values, and file URLs. Writing a shortcut quotes each word with
 * exec_word and then escapes the whole line with escape_entry_value. Reading goes the other way:
 * read_desktop_entry collects the "[Desktop Entry]" group with its values unescaped, and
 * exec_words splits the Exec value again. file_url and file_url_path percent-encode and decode a
 * local path.
 */
#include "shell/posix/desktop_entry.h"

#include <fstream>

#include "core/hex_digit.h"

namespace brevano {
namespace posix {
namespace {

// Characters that make a word of an Exec line need double quotes.
const char exec_reserved[] = " \t\n\"'\\><~|&;$*?#()`";

}  // namespace

// Example: a b% needs quotes for its blank and becomes "a b%%". A word with no reserved character
// and no % comes out unchanged.
std::string exec_word(const std::string& word) {
    const bool quoted = word.empty() || word.find_first_of(exec_reserved) != std::string::npos;
    std::string out;
    if (quoted) out += '"';
    for (char c : word) {
        if (c == '%') {
            out += "%%";  // a lone % would start a field code
            continue;
        }
        // Inside quotes these four bytes need a backslash; outside quotes none of them can occur,
        // since each is in exec_reserved.
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quoted) out += '"';
    return out;
}

// Only a blank separates words here, not a tab, matching what exec_word writes. Example: "a b%%" c
// gives a b% and c. An opening quote sets in_word, so "" yields an empty word.
std::vector<std::string> exec_words(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (std::string::size_type i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == ' ') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '"') {
            quoted = in_word = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            word += exec[++i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Only line breaks, tabs and backslashes need escapes; other bytes, = among them, pass through.
std::string escape_entry_value(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    // read_desktop_entry skips blanks after '=', so a leading blank must be written as \s to
    // survive. Blanks after the first byte are kept as they are.
    if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
    return out;
}

std::string unescape_entry_value(const std::string& value) {
    std::string out;
    for (std::string::size_type i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += value[i];  // "\\" and any other escape keep the byte
        }
    }
    return out;
}

bool read_desktop_entry(const std::string& path, std::map<std::string, std::string>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    bool in_group = false, found = false;
    while (std::getline(in, line)) {
        // Drops the carriage return of a line that ends in CRLF, so keys and values do not carry
        // it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any later group header ends the group. found stays true once the group has been
            // seen, even if another group follows it.
            in_group = line == "[Desktop Entry]";
            found = found || in_group;
            continue;
        }
        // Lines outside the group, blank lines and comments are skipped, as are lines without '='
        // below.
        if (!in_group || line.empty() || line[0] == '#') continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string::size_type start = equals + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        // Blanks around the '=' are trimmed. A key given twice keeps its last value.
        out[key] = unescape_entry_value(line.substr(start));
    }
    return found;
}

std::string file_url(const std::string& absolute_path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolute_path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool file_url_path(const std::string& url, std::string& out) {
    static const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    out.clear();
    for (std::string::size_type i = scheme.size(); i < url.size(); ++i) {
        // A '%' is decoded only when two hex digits follow; otherwise it is copied as a plain
        // byte.
        if (url[i] == '%' && i + 2 < url.size() && hex_value(url[i + 1]) >= 0 && hex_value(url[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(url[i + 1]) * 16 + hex_value(url[i + 2]));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return true;
}

}  // namespace posix
}  // namespace brevano
