#pragma once

#include <string_view>

namespace brevano {

class kkval;

// Appends text as the inside of a JSON string: quote, backslash and control
// characters escaped, well-formed UTF-8 kept as it is. A byte that is not
// part of well-formed UTF-8 (a name in another encoding) becomes the escape
// \udcXX of a lone low surrogate, as Python's "surrogateescape" reads such
// bytes, so that the exact bytes of the name can be recovered.
void append_json_escaped(std::string_view text, kkval& out);

// Appends text as one CSV field (RFC 4180): always quoted, quotes doubled;
// line breaks and commas stay inside the quotes.
void append_csv_field(std::string_view text, kkval& out);

}  // namespace brevano
