#pragma once

namespace brevano::test {

// A real library of the system that needs no other library and has no
// regular-expression entry points (the dynamic loader on POSIX systems).
const char* library_without_regex_entry_points();

}  // namespace brevano::test
