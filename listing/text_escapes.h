#pragma once

#include <string>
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
// line breaks and commas stay inside the quotes. A text that starts with
// "=", "+", "-", "@", a tab or a carriage return gets a "'" in front, so
// that a spreadsheet shows it rather than evaluating it as a formula.
void append_csv_field(std::string_view text, kkval& out);

// Appends text for a plain-text listing, where a tab separates columns and
// a line break rows, and a terminal shows the text: a backslash doubled,
// tab, line feed and carriage return as \t, \n and \r, other control
// characters as \xHH (ESC as \x1b). Where text is UTF-8, the control
// characters U+0080 to U+009F become \u0080 to \u009f and a byte that
// is not part of well-formed UTF-8 becomes \xHH.
void append_text_escaped(std::string_view text, kkval& out);

// Appends text as the inside of a JavaScript string literal in plain ASCII,
// safe inside a script element and in a script file read in any encoding:
// quote, backslash, "<" (so that neither "</script>" nor "<!--" can
// appear), control characters and every character beyond ASCII (U+2028 and
// U+2029 among them, which end a line in older engines) as \uXXXX, those
// beyond U+FFFF as two. A byte that is not part of well-formed UTF-8
// becomes U+FFFD, as a browser shows it.
void append_script_string(std::string_view text, std::string& out);

// Appends text as well-formed UTF-8: each byte that is not part of a
// well-formed sequence becomes U+FFFD (the text a script sees for the name).
void append_utf8_replacing_invalid(std::string_view text, std::string& out);

}  // namespace brevano
