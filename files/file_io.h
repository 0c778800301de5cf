#pragma once

// Files opened by handle, read and written as bytes.

#include <cstdint>

namespace brevano {

class kkval;

// The system's file handle; invalid_file_handle stands for a file that is
// not open.
using file_handle = std::intptr_t;
constexpr file_handle invalid_file_handle = -1;
constexpr std::int64_t invalid_file_position = -1;

// Opens path with a mode, lower-cased first; its first byte picks the row and
// a "+" after it adds the bracketed right:
//   "r"  read [+ write], an existing file only
//   "w"  write [+ read], created or truncated
//   "a"  write [+ read], opened or created, positioned at its end
//   ""   no access: a size and time query; folders open too
//   any other: no access, an existing file only
// Gives the handle, or invalid_file_handle.
file_handle open_file(const kkval& path, const kkval& mode);
// True when h is invalid or the close succeeded.
bool close_file(file_handle h);

// What a read answers when it failed, told apart from the end of the file.
constexpr int read_failed = -1;
// Reads up to n bytes into buffer: the number read, 0 at the end of the file
// and for the invalid handle, or read_failed.
int read_bytes(file_handle h, char* buffer, int n);
// The same into buf (made a string of that length first); buf ends up
// holding what was read, and is emptied at the end and on a failure.
int read_bytes(kkval& buf, int n, file_handle h);
// Makes buf a string and writes its first n bytes (at most its length).
// Gives the number written, 0 for the invalid handle or a failed write.
int write_bytes(kkval& buf, int n, file_handle h);

enum class seek_origin { begin, current, end };
// Moves the file pointer; the new position or invalid_file_position.
std::int64_t seek(file_handle h, std::int64_t distance, seek_origin origin);

// The size of an open file, or of the file at path (a folder's is 0);
// -1 when it cannot be had.
std::int64_t file_size(file_handle h);
std::int64_t file_size(const kkval& path);

// Reads the whole file at path into out. An empty file answers true and
// leaves out as it was.
[[nodiscard]] bool read_file(const kkval& path, kkval& out);

}  // namespace brevano
