#pragma once

// What the tar and zip readers share: a member's stored path made a path of
// the listing's tree, and the member placed there.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace brevano {

class kkfile_node;
class kkfile_tree;

// Tidies the length bytes of a stored member path in place ("/" between
// names) and answers the new length: the empty names of a leading, doubled
// or trailing "/" and the names "." are dropped, as "/etc/x" and "./x" name
// the members "etc/x" and "x" of the listing (as GNU tar and libarchive read
// them); every other byte, "\" among them, belongs to a name. A path of no
// name left names nothing below the top.
std::size_t tidy_member_path(char* path, std::size_t length);

// The folders a reader dated by their own entries.
using dated_folders = std::unordered_set<const kkfile_node*>;

struct archive_member {
    std::string_view path;  // tidied, "/" between names, not empty
    bool is_folder = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;
};

// Places m under the folders its path names, making those the tree does not
// hold yet (dated later by what they hold); one node stands for a folder
// however often it is named. A folder entry dates its folder, one made
// before for an earlier member too, and notes it in dated. Answers the node
// that stands for m.
kkfile_node* attach_member(kkfile_tree& tree, const archive_member& m, dated_folders& dated);

}  // namespace brevano
