#pragma once

#include "core/kkval.h"

namespace brevano {

// Percent-encoding of a link: ASCII letters, digits, "-", "." and "_" stay;
// every other byte becomes "%" and two upper-case hex digits (a blank %20,
// "/" %2F, the byte 252 %FC).
kkval url_encode(const kkval& text);
// Appends the encoding of n bytes of text to out; with keep_slashes a "/"
// stays as it is, as in a link's path.
void append_url_encoded(const char* text, int n, kkchar& out, bool keep_slashes);

}  // namespace brevano
