/*
 * Turns a tree's file digests into checksum-tool lines and writes them to a file. sums_text walks
 * the tree in preorder and keeps only nodes whose outcome is a digest. It builds each line from
 * the hex digest and the node's slash-joined path, escaping the path when it holds a backslash or
 * a line break. write_sums_file replaces the file at a path with that text.
 */
#include "listing/sums_file.h"

#include <algorithm>

#include "files/value_text.h"
#include "platform/os_calls.h"

namespace brevano {

namespace {

// The node's path below the top of its tree, "/" separated.
std::string path_below_top(const kkfile_node& n) {
    // The name and extension are joined, then each ancestor's name is prepended: a file "b.txt"
    // under folder "a" gives "a/b.txt".
    std::string path = text_of(n.name) + std::string(n.extension());
    for (const kkfile_node* a = n.parent(); a; a = a->parent()) path = text_of(a->name) + "/" + path;
    return path;
}

}  // namespace

std::string sums_text(const kkfile_tree& tree, const file_digests& digests) {
    std::string text;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        const auto found = digests.find(n);
        if (found == digests.end() || found->second.outcome != digest_outcome::digest) continue;
        const std::string path = path_below_top(*n);
        // For a path such as a\b the line becomes "\<hex>  a\\b": the leading backslash marks the
        // escaped form.
        if (path.find_first_of("\\\n") != std::string::npos) {
            text += '\\';
            text += found->second.hex;
            text += "  ";
            for (char c : path) {
                if (c == '\\') {
                    text += "\\\\";
                } else if (c == '\n') {
                    text += "\\n";
                } else {
                    text += c;
                }
            }
        } else {
            text += found->second.hex;
            text += "  ";
            text += path;
        }
        text += '\n';
    }
    return text;
}

// Writes in pieces of at most 1 MiB and stops at the first short write; the file is closed either
// way, and an empty text leaves an empty file.
bool write_sums_file(const std::string& path, const std::string& text) {
    os::open_request request;
    request.access = os::file_access::write;
    request.disposition = os::file_disposition::create_or_truncate;
    const os::handle file = os::open_file(path, request);
    if (file == os::invalid_handle) return false;
    bool written = true;
    for (std::size_t at = 0; at < text.size() && written;) {
        const int piece = static_cast<int>(std::min<std::size_t>(text.size() - at, 1 << 20));
        written = os::write_file(file, text.data() + at, piece) == piece;
        at += static_cast<std::size_t>(piece);
    }
    return os::close_file(file) && written;
}

}  // namespace brevano
