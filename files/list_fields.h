#pragma once

// The fields of a file list's entries as text: dates and sizes, shared by
// the list readers.

#include <cstdint>
#include <string>
#include <string_view>

namespace brevano {

// An RFC 3339 date and time ("2024-05-06T07:08:09.123456789+02:00", "Z"
// for UTC, "t" or a space also between date and time) as whole seconds
// since 1970 UTC, the fraction dropped. False for any other text.
bool parse_rfc3339(std::string_view text, std::int64_t& seconds);

// Seconds since 1970 with an optional fraction ("1700000000.5", "-3.25"),
// rounded down to whole seconds. False for any other text.
bool parse_epoch_seconds(std::string_view text, std::int64_t& seconds);

// A size in bytes written in decimal digits alone: empty when it is one,
// otherwise what is wrong with it (negative, not a number, too large).
std::string parse_listed_size(std::string_view text, std::uint64_t& size);

// Decodes %XX escapes, and "+" as a space, in place; false for a "%" not
// followed by two hexadecimal digits.
bool decode_url_escapes(std::string& text);

// text quoted for a message, its control bytes escaped, shortened to a
// readable length.
std::string quoted_for_message(std::string_view text);

}  // namespace brevano
