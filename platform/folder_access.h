#pragma once

// Folders reached relative to their parent, and files written whole beside
// the name they end up under.
//
// A name handed to these calls is one entry of a folder, taken byte for
// byte: it is never split or reinterpreted (on POSIX a "\" is an ordinary
// byte of a name), so an entry found in a folder is always the entry reached,
// and a tree of any depth can be walked without ever forming its full path.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os_calls.h"

namespace brevano {
namespace os {

// An open folder; invalid_folder stands for none.
using folder_handle = std::intptr_t;
constexpr folder_handle invalid_folder = -1;

// Opens the folder at path (the system's form, "\" separators).
folder_handle open_folder(const std::string& path);
// Opens the folder called name inside parent; a link, even to a folder,
// does not open.
folder_handle open_subfolder(folder_handle parent, const std::string& name);
void close_folder(folder_handle f);
// A second handle of the same open folder, to be closed on its own (another
// thread may then work in the folder after the first is closed).
folder_handle duplicate_folder(folder_handle f);
// The entries of the folder in the order the system delivers them, without
// "." and "..". False when it cannot be read.
bool read_folder(folder_handle f, std::vector<entry_info>& out);
// Why the last open_subfolder or read_folder of this thread that answered
// false failed, in the system's words ("Permission denied").
std::string last_folder_failure();
// While one lives, folders read on its thread do all their status calls on
// that thread. Reading a large folder otherwise shares them with a second
// core, which a thread that already runs beside other busy work only slows.
class unshared_folder_reads {
public:
    unshared_folder_reads();
    ~unshared_folder_reads();
    unshared_folder_reads(const unshared_folder_reads&) = delete;
    unshared_folder_reads& operator=(const unshared_folder_reads&) = delete;

private:
    bool was_shared_;
};

// Makes the folder the process's current folder.
bool enter_folder(folder_handle f);
// The folder that holds f, opened anew; invalid_folder at the top or when it
// cannot be opened.
folder_handle open_parent(folder_handle f);

// Which file an entry is: the same volume and file number is the same file,
// whatever names lead to it.
struct file_identity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t changed = 0;  // last write, nanoseconds since 1970
    bool same_file(const file_identity& o) const { return volume == o.volume && file == o.file; }
    bool operator==(const file_identity& o) const {
        return same_file(o) && size == o.size && changed == o.changed;
    }
};

enum class entry_kind { missing, file, folder, link, other, unknown };
// What name inside f is, without following a link; out describes it.
entry_kind identify_at(folder_handle f, const std::string& name, file_identity& out);
// The file at path, following links; false when it does not exist.
bool identify(const std::string& path, file_identity& out);
bool identify(handle h, file_identity& out);
bool identify_folder(folder_handle f, file_identity& out);

// Opens the file name inside f for reading; a link does not open.
handle open_at(folder_handle f, const std::string& name);
// Whether the open file belongs to the user this program runs as (always,
// where files have no single owner that matters here: Windows).
bool owned_by_this_user(handle h);
// Takes the right to write h from everyone but its owner.
void keep_writes_to_owner(handle h);
// Creates a new, empty file for writing in f with a unique name made from
// name ("." + name + "." + 12 hex digits + "~"); temp_name gets that name.
// Never opens an existing file or a link. While the handle is open, no
// other program removes the file as stale (remove_stale_at).
handle create_beside(folder_handle f, const std::string& name, std::string& temp_name);
// Removes name in f when it is a file left by a program that ended before
// it could (a temporary file of create_beside that no open handle holds,
// last written a minute ago or more). False when it stays.
bool remove_stale_at(folder_handle f, const std::string& name);
// Renames from to to inside f. With replace, an existing file to is
// replaced in one step (to names the whole old file or the whole new one at
// every moment); without, an existing to makes it fail (and nothing
// changes).
bool rename_at(folder_handle f, const std::string& from, const std::string& to, bool replace);
bool delete_at(folder_handle f, const std::string& name);

// What a checked replace did.
enum class replace_outcome {
    replaced,  // from has the name, the file it replaced is deleted
    changed,   // the file under to was not the one expected: it stays, from stays
    kept_both, // as changed, but the file found could not go back: it is now under from
    failed,    // nothing changed (or from is gone when to held a folder)
};
// Renames from to to inside f. With expected null, only where to is free
// (changed when it is taken). Otherwise over the file found there before,
// which is first moved away from its name in one step (exchanged with from
// where the system can) and then compared with expected (same file, size
// and time of last write): a file put there or changed since goes back
// under to, so that it is never lost.
replace_outcome replace_checked_at(folder_handle f, const std::string& from, const std::string& to,
                                   const file_identity* expected);

// The folders from a walk's top down to the one being read. Only the deepest
// and its parent are held open, so depth has no limit, and a folder that may
// be entered but not searched (mode 000) is left through its parent's handle;
// going further up reopens the grandparent and checks that it is the folder
// the walk came from, so a folder moved during the walk stops it rather than
// leading elsewhere.
class folder_walk {
public:
    folder_walk() = default;
    ~folder_walk();
    folder_walk(const folder_walk&) = delete;
    folder_walk& operator=(const folder_walk&) = delete;

    bool start(const std::string& path);
    // Into the subfolder name of the current folder; a link fails.
    bool enter(const std::string& name);
    // Back to the folder entered from; false when it is not there any more.
    bool leave();
    folder_handle current() const { return current_; }
    std::size_t depth() const { return parents_.size(); }

private:
    folder_handle current_ = invalid_folder;
    folder_handle parent_ = invalid_folder;
    std::vector<file_identity> parents_;
    file_identity current_identity_;  // of current_, once current_known_
    bool current_known_ = false;
};

}  // namespace os
}  // namespace brevano
