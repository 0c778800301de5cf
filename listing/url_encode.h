#pragma once

#include "core/kkval.h"

namespace brevano {

// Percent-encoding of a link: ASCII letters, digits, "-", "." and "_" stay;
// every other byte becomes "%" and two upper-case hex digits (a blank %20,
// "/" %2F, the byte 252 %FC).
kkval url_encode(const kkval& text);

}  // namespace brevano
