#pragma once

// For the compression library, which opens files by name itself.

#include <string>

namespace brevano {

// The file that holds the compression library the program binds at start-up,
// for the message when it cannot be bound.
std::string compression_library_file();

// True where start-up binds the compression library from its own file
// (compression_library_file()) rather than from the program, which links
// zlib and minizip in on every system.
bool compression_library_is_separate();

// path ("/" or "\" separators) in the form the system's C library takes.
std::string native_file_name(const std::string& path);

// Gives to the file at "to" the access and modification times (and, where
// the system allows, the creation time) of the file at "from".
bool copy_file_times(const std::string& from, const std::string& to);

}  // namespace brevano
