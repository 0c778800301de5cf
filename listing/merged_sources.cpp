/*
 * Converts sources between their three forms: the settings text of more_sources, the lines the
 * window shows, and given_source lists. It also decides the top-level folder name each source
 * gets. parse_more_sources and sources_of_lines produce the lists, and unique_labels turns a list
 * into folder names, falling back on source_name when no label is given. labelled_sources and
 * links_on_page serve the writers of a merged listing. Every label that is accepted passes
 * label_refusal.
 */
#include "listing/merged_sources.h"

#include <set>

#include "files/archive_kind.h"
#include "files/value_text.h"
#include "platform/folder_access.h"
#include "listing/link_base.h"
#include "listing/listing_parameters.h"
#include "listing/read_remote.h"

namespace brevano {

namespace {

const char* kind_word(source_kind kind) {
    switch (kind) {
    case source_kind::folder: return "folder";
    case source_kind::archive: return "archive";
    case source_kind::file_list: return "list";
    }
    // This is reached only for a value outside the three enumerators.
    return "folder";
}

bool kind_named(const std::string& word, source_kind& kind) {
    if (word == "folder") kind = source_kind::folder;
    else if (word == "archive") kind = source_kind::archive;
    else if (word == "list") kind = source_kind::file_list;
    else return false;
    return true;
}

// The lines of text that hold something, each without its line end (LF or
// CR LF).
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // "a\r\n\nb" gives {"a", "b"}: the CR is dropped and the empty line skipped.
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::string label_refusal(const std::string& label) {
    if (label.empty()) return "a label is empty";
    if (label == "." || label == "..") return "a label cannot be '" + label + "'";
    for (unsigned char c : label) {
        if (c == '/' || c == '\\') return "a label names one folder: no '/' or '\\' in '" + label + "'";
        // A tab would break the KIND TAB LABEL TAB SOURCE form, and a line end would split the
        // line.
        if (c < 0x20 || c == 0x7f) return "a label holds no tab, line end or other control character";
    }
    return "";
}

bool parse_more_sources(const std::string& text, const given_source& first, std::vector<given_source>& sources,
                        std::string& why) {
    // The first source always stays at index 0, and each later line appends one source.
    sources.assign(1, first);
    for (const std::string& line : lines_of(text)) {
        const std::size_t tab = line.find('\t');
        // second is npos both when the line has no tab and when it has only one.
        const std::size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const std::string word = line.substr(0, tab);
        if (word == "label" && tab != std::string::npos) {
            // The label runs to the second tab or to the line's end, and a later label line
            // overrides an earlier one. "label" followed by a tab and nothing else gives an empty
            // label, which is refused.
            sources[0].label = line.substr(tab + 1, second == std::string::npos ? second : second - tab - 1);
            if (!(why = label_refusal(sources[0].label)).empty()) return false;
            continue;
        }
        given_source s;
        // A "label" line without a tab also ends here, since "label" is not a kind.
        if (second == std::string::npos || !kind_named(word, s.kind)) {
            why = "a line of more_sources is not KIND<tab>LABEL<tab>SOURCE: '" + line + "'";
            return false;
        }
        s.label = line.substr(tab + 1, second - tab - 1);
        s.path = line.substr(second + 1);
        if (s.path.empty()) {
            why = "a line of more_sources names no source: '" + line + "'";
            return false;
        }
        // An empty label is allowed and means the source is named by itself.
        if (!s.label.empty() && !(why = label_refusal(s.label)).empty()) return false;
        sources.push_back(std::move(s));
    }
    return true;
}

std::string more_sources_text(const std::vector<given_source>& sources) {
    std::string text;
    // The first source's kind and path are not written here, only its label.
    if (!sources.empty() && !sources[0].label.empty()) text += "label\t" + sources[0].label + "\n";
    for (std::size_t k = 1; k < sources.size(); ++k)
        text += std::string(kind_word(sources[k].kind)) + "\t" + sources[k].label + "\t" + sources[k].path + "\n";
    // The final newline is dropped, so one source without a label gives "".
    if (!text.empty()) text.pop_back();
    return text;
}

std::string source_lines_of(const std::vector<given_source>& sources) {
    std::string lines;
    for (std::size_t k = 1; k < sources.size(); ++k)
        lines += (sources[k].label.empty() ? "" : sources[k].label + "=") + sources[k].path + "\n";
    return lines;
}

std::vector<given_source> sources_of_lines(const std::string& lines) {
    std::vector<given_source> out;
    for (std::string line : lines_of(lines)) {
        // a blank typed after a path in the window is not part of it
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        given_source s;
        const std::size_t equals = line.find('=');
        // find returns npos when there is no colon, which compares greater. "disk=D:\data" gives
        // the label disk, but in "C:\a=b" the colon comes before "=", so the whole line is the
        // path.
        if (equals != std::string::npos && label_refusal(line.substr(0, equals)).empty() &&
            line.find(':') > equals) {
            s.label = line.substr(0, equals);
            line.erase(0, equals + 1);
        }
        s.path = line;
        const kkval path(line.c_str());
        // A remote address is never opened as a folder.
        const os::folder_handle folder = is_remote_source(path) ? os::invalid_folder : os::open_folder(line);
        if (folder != os::invalid_folder) {
            os::close_folder(folder);
            s.kind = source_kind::folder;
        } else if (is_remote_source(path) || archive_kind_by_name(line) != archive_kind::unknown ||
                   archive_kind_of(path) != archive_kind::unknown) {
            s.kind = source_kind::archive;
        } else {
            // a file that is no archive is a list; a name that is nothing yet a folder, which the build names
            os::file_identity id;
            // A name that identify cannot find is taken as a folder.
            s.kind = os::identify(line, id) ? source_kind::file_list : source_kind::folder;
        }
        out.push_back(std::move(s));
    }
    return out;
}

std::string source_name(const given_source& source) {
    std::string path = source.path;
    if (is_remote_source(kkval(path.c_str()))) {
        // the last part of the address's path, without a query
        const std::size_t query = path.find_first_of("?#");
        if (query != std::string::npos) path.erase(query);
        while (!path.empty() && path.back() == '/') path.pop_back();
        const std::size_t slash = path.rfind('/');
        const std::size_t scheme = path.find("://");
        if (slash != std::string::npos && (scheme == std::string::npos || slash > scheme + 2))
            return path.substr(slash + 1);
        return scheme == std::string::npos ? path : path.substr(scheme + 3);
    }
    if (path == "-") return "standard input";
    const std::string name = text_of(listed_name_of(kkval(path.c_str())));
    // a root has no name of its own: "/" or "C:\" would make no folder name
    if (label_refusal(name).empty()) return name;
    std::string tidy;
    for (char c : name)
        if (c != '/' && c != '\\' && c != ':') tidy += c;
    // Separators and colons are dropped, so "C:\" gives "C"; a name that is left empty, such as
    // "/", becomes "root".
    return tidy.empty() ? "root" : tidy;
}

std::vector<std::string> unique_labels(const std::vector<given_source>& sources) {
    std::vector<std::string> labels;
    std::set<std::string> taken;
    // the labels given come first: a source named by itself gives way to them
    for (const given_source& s : sources)
        if (!s.label.empty()) taken.insert(s.label);
    std::set<std::string> given_used;
    for (const given_source& s : sources) {
        const std::string base = s.label.empty() ? source_name(s) : s.label;
        std::string label = base;
        // Only the first use of a given label keeps it unchanged, and a repeat of it is numbered.
        const bool given_first = !s.label.empty() && given_used.insert(base).second;
        if (!given_first) {
            if (s.label.empty() && !taken.count(base)) {
                label = base;
            } else {
                // With two unlabelled sources named "disk", the second goes to this loop and gets
                // "disk (2)". If "disk (2)" is already taken, it gets "disk (3)".
                for (int n = 2;; ++n) {
                    label = base + " (" + std::to_string(n) + ")";
                    if (!taken.count(label)) break;
                }
            }
        }
        taken.insert(label);
        labels.push_back(label);
    }
    return labels;
}

source_links links_on_page(const source_place& place, const kkval& page_folder, link_encoding links) {
    source_links out;
    // A local folder is linked by the way there from the page's folder, and anything else by its
    // fixed address.
    out.entries = place.folder.length() > 0 ? link_base_from(page_folder, place.folder, links) : place.fixed;
    out.self = out.entries;
    // The folder's own link adds the archive's or list's file name, and otherwise it equals
    // entries.
    if (place.file_name.length() > 0) append_link_name(out.self, place.file_name.view(), links);
    return out;
}

std::vector<labelled_source> labelled_sources(const listing_parameters& p) {
    std::vector<given_source> sources = p.sources;
    // A one-source listing has no sources list, so one is made from source and path to give
    // exactly one labelled source.
    if (sources.empty()) sources.push_back(given_source{p.source, "", text_of(p.path)});
    const std::vector<std::string> labels = unique_labels(sources);
    std::vector<labelled_source> out;
    for (std::size_t k = 0; k < sources.size(); ++k) out.push_back({labels[k], sources[k].path, sources[k].kind});
    return out;
}

}  // namespace brevano
