#pragma once

#include <cstddef>
#include <functional>

namespace brevano {

// The entry points of zlib and its zip reader and writer that the program
// relies on, in the order the binding checks them.
constexpr std::size_t compression_entry_point_count = 22;
extern const char* const compression_entry_points[compression_entry_point_count];

// Answers the address of a named entry point, or null when there is none.
using entry_point_lookup = std::function<void*(const char* name)>;

// Binds the compression library: the one the program is linked with, or its
// own library file where the system ships it separately (Windows); true when
// every entry point is present. The start-up treats false as fatal.
bool bind_compression_library();

// Binds through lookup (a library file opened at run time, say); false as
// soon as one entry point is missing, and nothing stays bound then.
bool bind_compression_library(const entry_point_lookup& lookup);

// Releases the binding; harmless when nothing is bound.
void unbind_compression_library();

bool compression_library_bound();

}  // namespace brevano
