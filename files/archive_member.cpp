/*
 * Tidies stored member paths and hangs each member into the listing's tree by that path.
 */
#include "files/archive_member.h"

#include "files/file_tree.h"

#include <cstring>

namespace brevano {

std::size_t tidy_member_path(char* path, std::size_t length) {
    std::size_t out = 0;
    for (std::size_t start = 0; start < length;) {
        const void* slash = std::memchr(path + start, '/', length - start);
        const std::size_t cut = slash ? static_cast<std::size_t>(static_cast<const char*>(slash) - path) : length;
        const std::size_t n = cut - start;
        // Each kept name moves left over dropped ones; out never passes start, so memmove stays
        // within the buffer: "./a//b/" becomes "a/b", length 3.
        if (n > 0 && !(n == 1 && path[start] == '.')) {
            if (out > 0) path[out++] = '/';
            std::memmove(path + out, path + start, n);
            out += n;
        }
        start = cut + 1;
    }
    return out;
}

kkfile_node* attach_member(kkfile_tree& tree, const archive_member& m, dated_folders& dated) {
    // placing reads the path where it lies (no NUL needed there) and keeps
    // the name alone, not the whole path
    kkfile_node* node = tree.make_node();
    node->name.point_to(m.path.data(), m.path.size());
    node->is_folder = m.is_folder ? 1 : 0;
    node->size = m.is_folder ? 0 : m.size;
    node->time = m.time;
    // placed may be a folder node made earlier rather than node, so the folder's date is set on
    // placed.
    kkfile_node* placed = place_by_path(tree, node, 0, '/');
    if (m.is_folder) {
        placed->time = m.time;
        dated.insert(placed);
    }
    return placed;
}

}  // namespace brevano
