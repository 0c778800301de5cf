#pragma once

namespace brevano {

// The four bound entry points, untyped: only the platform's pattern code
// knows the library's own types and casts them back.
struct regex_entry_points {
    void* compile = nullptr;   // regcomp
    void* execute = nullptr;   // regexec
    void* error = nullptr;     // regerror: required, never called
    void* release = nullptr;   // regfree
};

// Copies the current entry points into out. When nothing is bound yet the
// default library is bound first, so that code run without the start-up
// sequence (tests, tools) still finds the service. False when unbound.
bool bound_regex_entry_points(regex_entry_points& out);

}  // namespace brevano
