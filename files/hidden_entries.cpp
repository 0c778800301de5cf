/*
 * Decides whether an entry is hidden, by its name and its attributes, and whether a name is junk,
 * using a letter-case compare limited to ASCII letters.
 */
#include "files/hidden_entries.h"

#include "files/file_tree.h"
#include "platform/file_attributes.h"

namespace brevano {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only A to Z are folded, so bytes outside ASCII must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool is_hidden_entry(const kkfile_node& node) {
    const std::string_view name = node.name.view();
    // "." and ".." also start with a dot and so count as hidden.
    if (!name.empty() && name[0] == '.') return true;
    return (node.attributes & (file_attribute_hidden | file_attribute_system)) != 0;
}

bool is_junk_name(std::string_view name) {
    static const std::string_view junk[] = {"Thumbs.db", ".DS_Store", "desktop.ini", "$RECYCLE.BIN",
                                            "System Volume Information", "@eaDir", "lost+found"};
    // Whole names are compared, so "Thumbs.db.bak" is not junk.
    for (std::string_view j : junk)
        if (same_ignoring_case(name, j)) return true;
    return false;
}

}  // namespace brevano
