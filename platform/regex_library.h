#pragma once

#include <string>

namespace brevano {

// The regular-expression library is bound at run time, so that a missing
// library or entry point is a result that start-up can report as fatal.
// Binds "regcomp", "regexec", "regerror" and "regfree" from the platform's
// default library (the C library on POSIX systems, "kk_qv_regex.dll" on
// Windows); false when the library or one of the entry points is missing.
bool load_regex_library();

// The same from a named library file. A library that lacks an entry point
// stays loaded but leaves the service unbound.
bool load_regex_library(const std::string& file_name);

// Forgets the entry points and unloads the library if it was loaded. Every
// compiled pattern must have been released before.
void free_regex_library();

// The file that load_regex_library() binds on this platform.
const char* default_regex_library_file();

}  // namespace brevano
