#include "files/path_names.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

#include <vector>

namespace brevano {

void shorten_path(kkval& path, int max) {
    if (max < 6 || path.length() <= max) return;
    std::string text = text_of(path);
    if (text[1] != ':') return;
    set_text(path, text.substr(0, 1) + ":\\..." + text.substr(text.size() - (max - 6)));
}

bool nearest_existing_path(kkval& path) {
    std::vector<std::string> parts;
    const std::string text = path_text(path);
    for (std::size_t start = 0;;) {
        std::size_t end = text.find('\\', start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The drive (empty where paths start at the root) with its "\".
    std::string candidate = parts[0] + "\\";
    std::uint64_t free_bytes;
    if (text.empty() || !os::disk_free_space(candidate, free_bytes)) {
        path = "";
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;  // doubled or final separators
        std::string next = candidate;
        if (next.back() != '\\') next += '\\';
        next += parts[i];
        // a missing entry or a file ends the walk: the candidate stays the
        // deepest existing folder
        os::entry_info info;
        if (!os::lookup(next, info) || !info.is_folder) break;
        candidate = next;
    }
    set_text(path, candidate);
    return true;
}

}  // namespace brevano
