#pragma once

#include "core/kkarr.h"
#include "core/kkval.h"
#include "platform/compiled_pattern.h"

namespace brevano {

// Matches the pattern, compiled with the extra flags (regex_icase) as an
// extended expression, once against the NUL-terminated subject of the given
// byte length. 0 on a match; otherwise the nonzero code of the compilation or
// regex_nomatch. With an output list, the list is cleared and, on a match,
// holds the whole match followed by every group, one element each (the empty
// string for a group that took no part or matched nothing).
int regex_match(const char* pattern, int flags, const char* subject, int length, kkarr* out = nullptr);

// The same with a pattern compiled once by the caller.
int regex_match(const compiled_pattern& pattern, const char* subject, int length, kkarr* out = nullptr);

// Splits subject at every match of the separator pattern into out (cleared
// first). A nonzero limit below 2, an empty separator or one that does not
// compile leave out empty; a larger limit never cuts the splitting short. An
// empty match ends the splitting, so a separator that can match nothing
// cannot loop.
void split_by_regex(const kkval& separator, const kkval& subject, kkarr& out, int limit, int flags);

// Splits subject at every occurrence of the separator bytes into out
// (cleared first). A limit of n >= 2 gives at most n pieces, the last holding
// the unsplit rest; 0 means no limit, 1 or a negative limit gives nothing. An
// empty separator, or a subject shorter than it (the empty text among them),
// gives an empty list.
void split_by_string(const char* separator, int separator_length, const char* subject, int subject_length,
                     kkarr& out, int limit);
void split_by_string(const kkval& separator, const kkval& subject, kkarr& out, int limit);

// Rewrites one file wildcard into an anchored pattern in place: "." becomes
// "\.", "*" becomes ".*" and "?" becomes ".?" (zero or one byte); "^" and "$"
// are added unless already there. Every other byte keeps its meaning in the
// pattern. An empty value stays empty.
void wildcard_to_regex(kkval& mask);

// Cuts spaces, tabs, CR and LF from both ends; the value becomes a string.
void trim_spaces(kkval& value);

}  // namespace brevano
