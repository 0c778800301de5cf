/*
 * Wraps the POSIX regcomp, regexec and regfree entry points given by bound_regex_entry_points
 * around a heap regex_t owned by compiled_pattern. compile first checks the pattern with
 * pattern_within_limits, then keeps the execute and release entry points of the same library
 * beside the compiled pattern, so release and execute always go through the library that compiled
 * it. execute turns the library's regmatch_t offsets into regex_slot values. A move hands the
 * pattern over and leaves the source holding nothing, with status regex_unbound.
 */
#include "platform/compiled_pattern.h"

#include <regex.h>

#include <utility>
#include <vector>

#include "platform/pattern_limits.h"
#include "platform/regex_binding.h"
#include "platform/regex_library.h"

namespace brevano {
namespace {

using regcomp_fn = int (*)(regex_t*, const char*, int);
using regexec_fn = int (*)(const regex_t*, const char*, size_t, regmatch_t*, int);
using regfree_fn = void (*)(regex_t*);

}  // namespace

// The source is left with a null native_, so its destructor releases nothing.
compiled_pattern::compiled_pattern(compiled_pattern&& other) noexcept
    : native_(std::exchange(other.native_, nullptr)),
      execute_entry_(other.execute_entry_),
      release_entry_(other.release_entry_),
      reports_slots_(other.reports_slots_),
      status_(std::exchange(other.status_, regex_unbound)) {}

compiled_pattern& compiled_pattern::operator=(compiled_pattern&& other) noexcept {
    // Without this check a self-move would release the pattern it is about to keep.
    if (this != &other) {
        release();
        native_ = std::exchange(other.native_, nullptr);
        execute_entry_ = other.execute_entry_;
        release_entry_ = other.release_entry_;
        reports_slots_ = other.reports_slots_;
        status_ = std::exchange(other.status_, regex_unbound);
    }
    return *this;
}

int compiled_pattern::compile(const char* pattern, int flags) {
    release();
    regex_entry_points entry;
    // A null pattern or no bound library leaves nothing held.
    if (!pattern || !bound_regex_entry_points(entry)) return status_ = regex_unbound;
    // the compiler would spend minutes or all memory on it
    if (!pattern_within_limits(pattern)) return status_ = REG_ESPACE;
    // Every pattern is compiled as an extended expression, whatever the flags.
    int native_flags = REG_EXTENDED;
    if (flags & regex_icase) native_flags |= REG_ICASE;
    if (flags & regex_nosub) native_flags |= REG_NOSUB;
    regex_t* compiled = new regex_t();
    status_ = reinterpret_cast<regcomp_fn>(entry.compile)(compiled, pattern, native_flags);
    if (status_ != 0) {
        delete compiled;  // a failed compilation holds nothing to free
        return status_;
    }
    native_ = compiled;
    execute_entry_ = entry.execute;
    release_entry_ = entry.release;
    // A pattern compiled with regex_nosub reports no slots from execute.
    reports_slots_ = (flags & regex_nosub) == 0;
    return 0;
}

void compiled_pattern::release() {
    if (!native_) return;
    regex_t* compiled = static_cast<regex_t*>(native_);
    reinterpret_cast<regfree_fn>(release_entry_)(compiled);
    delete compiled;
    native_ = nullptr;
    // After a release, execute answers regex_unbound and compiled() is false.
    status_ = regex_unbound;
}

int compiled_pattern::group_count() const {
    // re_nsub is the number of parenthesised subexpressions the library counted.
    return native_ ? static_cast<int>(static_cast<const regex_t*>(native_)->re_nsub) : 0;
}

int compiled_pattern::execute(const char* subject, regex_slot* slots, int slot_count) const {
    if (!native_) return status_;
    // A null subject is matched as the empty text.
    if (!subject) subject = "";
    // With no slots wanted, regexec gets a count of 0 and a null array.
    if (!slots || slot_count < 0 || !reports_slots_) slot_count = 0;
    std::vector<regmatch_t> matches(static_cast<size_t>(slot_count));
    int result = reinterpret_cast<regexec_fn>(execute_entry_)(
        static_cast<const regex_t*>(native_), subject, matches.size(),
        matches.empty() ? nullptr : matches.data(), 0);
    // The library's REG_NOMATCH becomes regex_nomatch; other failure codes pass through unchanged.
    if (result == REG_NOMATCH) return regex_nomatch;
    if (result != 0) return result;
    for (int i = 0; i < slot_count; ++i) {
        // Offsets are narrowed to int; a group that took no part keeps -1.
        slots[i].start = static_cast<int>(matches[i].rm_so);
        slots[i].end = static_cast<int>(matches[i].rm_eo);
    }
    return 0;
}

}  // namespace brevano
