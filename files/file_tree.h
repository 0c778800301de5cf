#pragma once

// The tree of files and folders a listing is made from: filled from one
// folder of the disk or from an archive's members, pruned by the user's
// filters and ordered by the tree's comparison.

#include "core/kke_tree.h"
#include "core/kkval.h"
#include "files/file_text.h"
#include "files/file_tree_store.h"
#include "platform/file_attributes.h"
#include "platform/folder_access.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace brevano {

class kkarr;
class folder_index;
class ignore_patterns;
class tree_ignore;

// One entry of a kkfile_tree. The fields are laid out so that a node takes
// as little room as they allow: a listing holds one per file.
class kkfile_node : public kknode<kkfile_node> {
public:
    std::uint32_t attributes = 0;  // file_attribute_* as found
    // The line of a file list that named the entry (0 for other sources),
    // so that a conflict found once the tree is whole can name it.
    std::uint32_t source_line = 0;
    // 0 or 1, in a byte each: a listing holds a node per entry
    std::int8_t is_folder = 0;
    // 0 for a tar member whose header checksum did not match, and for the
    // entries the listing adds itself.
    std::int8_t valid = 1;

private:
    friend class file_tree_store;
    friend class kkfile_tree;
    bool stored_ = false;  // made by a tree's store, which frees it

public:
    // A scanned entry's bare name; an archive member's path below its parent
    // node while it is placed ("/" separators), then its bare name too; for
    // stat the whole path looked up.
    kkfile_text name;
    std::uint64_t size = 0;  // bytes, files only
    std::int64_t time = 0;   // last write, seconds since 1970 UTC

    // The extension split from the name by the listing (".txt"), empty
    // before: the name's hidden tail, so that it costs no room of its own.
    std::string_view extension() const { return name.tail(); }
    // The name as the source gave it, its extension split off or not.
    std::string_view whole_name() const {
        return std::string_view(name.text(), static_cast<std::size_t>(name.length()) + name.tail().size());
    }

    // A folder reached through a link: listed like any folder but never
    // descended into, or a link to a parent would make the walk endless.
    bool is_folder_link() const { return is_folder && (attributes & file_attribute_link); }
};

// A tree takes nodes made alone (new kkfile_node) as well as its own; the
// nodes it makes itself stay in its store, and so in its memory, until the
// tree is cleared or destroyed, even when they are unlinked meanwhile.
class kkfile_tree : public kke_tree<kkfile_node> {
public:
    kkfile_tree();
    ~kkfile_tree() override;

    // A new node of this tree's store, not linked yet, named name (the
    // bytes kept in the store as well).
    kkfile_node* make_node(std::string_view name = {});
    // Gives n a name kept in this tree's store.
    void set_name(kkfile_node& n, std::string_view name);
    // Room for this many more nodes with names of this many bytes in all,
    // for a reader that knows what comes.
    void reserve(std::size_t nodes, std::size_t name_bytes);
    // Splits a file's name at its last dot (not a leading one) into name
    // and extension, the dot going with the extension; a name without such
    // a dot stays whole.
    void split_extension(kkfile_node& n);
    // Moves the top-level nodes of from, with their subtrees and the store
    // that holds them, to the end of parent's children (of the top level
    // when parent is null); from is left empty.
    void take_top_level(kkfile_tree& from, kkfile_node* parent);
    // Frees every node and the store (hides the plain tree's clear, which
    // would leave the store's memory in use until the tree goes).
    void clear();

    enum : std::int32_t { by_name = 0, by_extension = 1, by_size = 2, by_time = 3, by_natural_name = 4 };
    std::int32_t sort_key = by_name;

    // Folders before files; then by the sort key: names and extensions
    // bytewise, sizes as unsigned numbers, times as signed seconds. Negative
    // when a comes first; by_natural_name compares names, then extensions,
    // with runs of digits by value (natural_compare); any other key ties.
    int compare(const kkfile_node& a, const kkfile_node& b) const override;
    // Orders every sibling list by compare, keeping the order of ties, and
    // reverses each when descending.
    void sort_siblings(bool descending);

    // As the tree's own operations; appending through these keeps the index
    // of folder names that placing by path uses current, where any other
    // change makes the next placing rebuild it. A folder node is not renamed
    // in place while it is linked into a tree that members are placed in.
    bool add_child(kkfile_node* n, kkfile_node* p);
    bool append_top_level(kkfile_node* n);

protected:
    void free_node(kkfile_node* n) override;

private:
    friend kkfile_node* find_parent_by_path(const kkfile_tree& tree, kkfile_node& node, char separator);
    friend kkfile_node* place_by_path(kkfile_tree& tree, kkfile_node* node, std::int32_t folder_time,
                                      char separator);
    folder_index& current_index() const;

    file_tree_store store_;
    std::unique_ptr<folder_index> index_;
};

// The user's filters. The pattern lists are anchored patterns (see
// split_mask_list), not owned; a missing list counts as an empty one, and an
// empty include list removes every entry of its kind. Both bounds of each
// range belong to it.
struct filter_set {
    const kkarr* file_include = nullptr;
    const kkarr* file_skip = nullptr;
    const kkarr* folder_include = nullptr;
    const kkarr* folder_skip = nullptr;
    std::int32_t time_filter = 0;
    std::int64_t time_start = 0;
    std::int64_t time_end = 0;
    std::int32_t size_filter = 0;
    std::uint64_t size_start = 0;
    std::uint64_t size_end = 0;
    // leave out hidden entries (is_hidden_entry) and junk (is_junk_name)
    std::int32_t hide_hidden = 0;
    std::int32_t hide_junk = 0;
    // 1 = leave out what the .gitignore files along a folder tree ignore
    // (and a repository's .git/info/exclude), as git does
    std::int32_t use_gitignore = 0;
    // the user's ignore patterns, applied from the top of the source (none
    // when null; not owned)
    const ignore_patterns* exclude_from = nullptr;
};

// Fills the top level of an empty tree with the entries of folder matching
// pattern ("*" for all): folders first, then files, each in the order the
// system delivers them; "." and ".." left out, hidden entries kept. The
// folder becomes the process's current folder and stays so. False, with the
// tree unchanged, when the folder cannot be entered.
bool scan_folder(const kkval& folder, kkfile_tree& tree, const kkval& pattern);

// Normalises path ("/" becomes "\") and looks the entry up; one trailing
// "\" is ignored for the lookup. On success node gets the path as its name,
// the folder flag, size, time and attributes. False for an empty or missing
// path.
bool stat(kkfile_node& node, kkval& path);

// The filters made ready to match, each pattern compiled once: a walk that
// prunes every folder it reads uses one for the whole walk. The pattern
// lists must outlive it.
class tree_filter {
public:
    explicit tree_filter(const filter_set& filters);
    ~tree_filter();
    tree_filter(const tree_filter&) = delete;
    tree_filter& operator=(const tree_filter&) = delete;

    // Whether the filters keep the entry (its kind, name, time and size).
    bool keeps(const kkfile_node& node) const;
    // Prunes one level of a folder walk, the entries of the folder read
    // through folder at path below the walk's top (names joined by "/", ""
    // for the top): the filters, then the ignore rules, which read the
    // folder's own ignore files on its first visit. A walk reads a folder's
    // ancestors first.
    void prune_level(kkfile_tree& level, os::folder_handle folder, const std::string& path) const;
    // The ignore rules of a whole tree (an archive's members): the user's
    // patterns alone.
    void prune_ignored(kkfile_tree& tree) const;

private:
    struct lists;
    filter_set filters_;
    std::unique_ptr<lists> lists_;
    std::unique_ptr<tree_ignore> ignore_;
};

// Removes from the tree every folder (with all below it) and every file that
// the filters reject. Names are matched ignoring case.
void prune(kkfile_tree& tree, const filter_set& filters);
void prune(kkfile_tree& tree, const tree_filter& filter);

// For a node whose name is a path relative to the tree's top: walks down the
// folder nodes named by the leading parts of that path ("\" separated), one
// part at a time, strips each folder found from the node's name and answers
// the deepest (null for the top level). The node is not linked. An
// archive's member paths are split at "/" instead (separator), so that a "\"
// stays part of a name there.
kkfile_node* find_parent_by_path(const kkfile_tree& tree, kkfile_node& node, char separator = '\\');
// find_parent_by_path, then appends node as the last child of that folder
// (or as the last top-level node). The tree takes node.
void attach_by_path(kkfile_tree& tree, kkfile_node* node);
// As attach_by_path, and the folders of the path that the tree does not hold
// yet are made (with folder_time as their time), so that node ends up under
// its whole path with its own name alone. A folder node whose folder is
// there already (made for an earlier member, or a second entry of it) is
// freed and that folder answered; otherwise node itself. The tree takes node.
// The path may lie in bytes the tree does not keep (only while placing): the
// tree keeps the name the node ends with, never the whole path.
kkfile_node* place_by_path(kkfile_tree& tree, kkfile_node* node, std::int32_t folder_time,
                           char separator = '\\');

// Gives every folder of the tree that is not in dated the newest time of
// what it holds, its own folders dated first: an archive's folders that the
// archive does not store read the same whichever kind of archive it is.
// An empty undated folder keeps its time.
void date_folders_by_contents(kkfile_tree& tree,
                              const std::unordered_set<const kkfile_node*>& dated);

}  // namespace brevano
