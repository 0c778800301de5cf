#pragma once

namespace brevano {

// Flags a caller may add when compiling; every pattern is compiled as a POSIX
// extended regular expression.
constexpr int regex_icase = 1;  // letter case is ignored
constexpr int regex_nosub = 2;  // only whether it matched is wanted, no slots

// Results of compiling and matching: 0 for success, regex_nomatch when the
// subject does not match, regex_unbound when no library is bound; any other
// nonzero value is the library's own code for a pattern that did not compile.
constexpr int regex_nomatch = 1;
constexpr int regex_unbound = -1;

// Where a match or one of its parenthesised groups lies in the subject, as
// byte offsets; -1 for a group that took no part in the match.
struct regex_slot {
    int start = -1;
    int end = -1;
};

// A pattern compiled once and matched many times (file filters test every
// name of a tree against the same few patterns). Same results as compiling
// the pattern anew for each match.
class compiled_pattern {
public:
    compiled_pattern() = default;
    compiled_pattern(const char* pattern, int flags) { compile(pattern, flags); }
    ~compiled_pattern() { release(); }
    compiled_pattern(const compiled_pattern&) = delete;
    compiled_pattern& operator=(const compiled_pattern&) = delete;
    compiled_pattern(compiled_pattern&& other) noexcept;
    compiled_pattern& operator=(compiled_pattern&& other) noexcept;

    // Compiles the NUL-terminated pattern with the extra flags (regex_icase,
    // regex_nosub); 0 or the nonzero code. A pattern held before is released.
    int compile(const char* pattern, int flags = 0);
    void release();

    bool compiled() const { return native_ != nullptr; }
    // The result of the last compile (regex_unbound before any).
    int status() const { return status_; }
    // Number of parenthesised groups; 0 when not compiled.
    int group_count() const;

    // Matches the NUL-terminated subject once and fills up to slot_count
    // slots (whole match first, then each group; a pattern compiled with
    // regex_nosub fills none). 0 on a match, regex_nomatch, or status() when
    // the pattern is not compiled.
    int execute(const char* subject, regex_slot* slots = nullptr, int slot_count = 0) const;
    bool matches(const char* subject) const { return execute(subject) == 0; }

private:
    void* native_ = nullptr;           // the library's compiled pattern
    void* execute_entry_ = nullptr;    // regexec and regfree of the library that
    void* release_entry_ = nullptr;    // compiled it
    bool reports_slots_ = false;       // compiled without regex_nosub
    int status_ = regex_unbound;
};

}  // namespace brevano
