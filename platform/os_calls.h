#pragma once

// The operating-system calls behind the file, path, time and number
// utilities. Portable code reaches the system only through this header; each
// system has its own implementation (posix/, win32/).
//
// Paths cross this boundary in the system's own form, with "\" separators.
// An implementation turns them into its native form before each call and
// turns the paths it gives back (current folder, temporary names, the
// program's path) into the system form again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_attributes.h"

namespace brevano {
namespace os {

// A file handle; -1 stands for a file that is not open.
using handle = std::intptr_t;
constexpr handle invalid_handle = -1;

enum class file_access { none, read, write, read_write };
enum class file_disposition { existing_only, create_or_truncate, open_or_create };

struct open_request {
    file_access access = file_access::none;
    file_disposition disposition = file_disposition::existing_only;
    bool allow_folder = false;  // a folder opens too (attribute queries)
    bool to_end = false;        // the pointer starts at the end of the file
};

handle open_file(const std::string& path, const open_request& request);
bool close_file(handle h);  // true for the invalid handle as well

// Reads up to n bytes: the number read (0 at the end of the file), or on
// failure a code of zero or below: -7 out of memory, -5 broken pipe, -4 no
// buffer space, -8 cancelled, -2 would block, -6 bad buffer, -9 any other
// error (an I/O error, say).
int read_file(handle h, void* buffer, int n);
// Writes n bytes; the number written (fewer only on failure).
int write_file(handle h, const void* buffer, int n);

enum class seek_origin { begin, current, end };
// The new position, or -1 on failure.
std::int64_t seek(handle h, std::int64_t distance, seek_origin origin);
// The size of an open file, or -1 on failure.
std::int64_t file_size(handle h);

bool write_stdout(const void* bytes, std::size_t n);
bool module_file_name(std::string& out);
bool current_directory(std::string& out);
bool set_current_directory(const std::string& path);
// The full path of an existing file or folder with every symbolic link on
// its way followed, written with "\".
bool resolved_path(const std::string& path, std::string& out);
// The folder for temporary files, ending in "\".
bool temp_folder(std::string& out);
// Creates a new, empty file with a unique name in the temporary folder,
// safely (never opening a file that someone else placed there first).
bool create_temp_file(std::string& out);
bool create_directory(const std::string& path);
bool delete_file(const std::string& path);
// Removes a folder, only when it is empty.
bool remove_directory(const std::string& path);
// Has the system delete a file, or an empty folder, when it next starts: for
// a program that must go while it runs. False where the system cannot.
bool delete_at_restart(const std::string& path);
// Copies contents, permissions and last-write time. Without overwrite an
// existing target fails; a file is never copied onto itself.
bool copy_file(const std::string& from, const std::string& to, bool overwrite);
// Bytes free for this user on the volume holding path.
bool disk_free_space(const std::string& path, std::uint64_t& out);

struct entry_info {
    std::string name;
    bool is_folder = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;  // last write, seconds since 1970 UTC
    std::uint32_t attributes = 0;  // file_attribute_*
    // which file the entry itself is (a link's own, not its target's)
    std::uint64_t volume = 0;
    std::uint64_t file_number = 0;
};

// Looks one entry up; a link is described by its target and carries
// file_attribute_link; a dangling link is a file of size 0.
bool lookup(const std::string& path, entry_info& out);
// The entries of a folder whose names match a wildcard pattern ("*" and
// "*.*" match every name), in the order the system delivers them, without
// "." and "..".
bool read_folder(const std::string& folder, const std::string& pattern,
                 std::vector<entry_info>& out);

// Seconds since 1970 UTC.
std::int64_t now();
// Moves between UTC and local wall-clock seconds with the time-zone rules in
// force at that instant.
std::int64_t utc_to_local(std::int64_t t);
std::int64_t local_to_utc(std::int64_t local);
// The name the system gives the local time zone at instant t (UTC), its
// summer name for a summer date: "EDT", "CET"; empty when it has none.
std::string local_zone_name(std::int64_t t);
// strftime of t broken down as UTC into at most capacity bytes, with the
// day and month names of a locale (null: the user's). Empty when the text
// does not fit.
std::string format_utc_time(const std::string& format, std::int64_t t,
                            std::size_t capacity, const char* locale_name = nullptr);

// How a locale writes numbers. grouping lists group sizes from the decimal
// separator leftwards, as the C library gives them: the last one repeats,
// CHAR_MAX ends the grouping, an empty list groups nothing.
struct number_locale {
    std::string decimal_separator = ".";
    std::string thousands_separator;
    std::string grouping;
    int decimals = 2;
    bool leading_zero = true;
    int negative_order = 1;  // 0 (1.1), 1 -1.1, 2 - 1.1, 3 1.1-, 4 1.1 -
};
// The number format of a locale (null: the user's), read without changing
// the C library's own numeric locale. False when the locale is unknown.
bool read_number_locale(number_locale& out, const char* locale_name = nullptr);

}  // namespace os
}  // namespace brevano
