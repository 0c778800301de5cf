#pragma once

#include "core/kkhash.h"
#include "core/kkval.h"

namespace brevano {

// The byte that stands for a reference that cannot be decoded.
constexpr char undecodable_reference = '!';

// Decodes, in place, every numeric reference "&#" [x] hex-digits ";": a
// reference longer than six bytes, or a decimal one above 255, becomes "!";
// "&#x" reads its digits as hexadecimal, "&#" reads the leading decimal
// digits (so "&#1a;" is byte 1). A value without references is untouched.
void decode_char_refs(kkval& value);

// Decodes, in place, every named reference "&name;" through the map (name to
// replacement text), lower-casing the name first when asked; a name that is
// not in the map becomes "!". A value without references is untouched.
void decode_named_entities(kkval& value, const kkhash& entities, bool lower_case);

// The numeric pass, then the named pass, once each: "&#38;lt;" gives "<",
// while "&amp;amp;" gives "&amp;".
void decode_entities(kkval& value, const kkhash& entities, bool lower_case);

}  // namespace brevano
