#pragma once

#include <cstddef>
#include <string>

namespace brevano {

// Text inside the program is UTF-8 on every system: a well-formed
// multi-byte sequence is one character. (Windows meets UTF-16 only at its
// calls into the system.)
extern const bool text_is_utf8;

// Lower-cases n bytes of text in place: ASCII letters only, as a byte of a
// multi-byte sequence is never a letter.
void lower_case_bytes(char* text, int n);

// True when bytes are well-formed UTF-8.
bool is_utf8(const std::string& bytes);

// The number of bytes at the end of text that start a multi-byte sequence
// without completing it (0 to 3): text read in parts may be cut there.
std::size_t incomplete_utf8_tail(const std::string& text);

// Text that the program of earlier versions wrote in the system's legacy
// encoding, as UTF-8: on Windows bytes in the ANSI code page; elsewhere names
// were bytes already, and the text is returned as it is.
std::string legacy_text_to_utf8(const std::string& bytes);

// Bytes that are UTF-8 as they are; any others as legacy text.
std::string text_as_utf8(const std::string& bytes);

}  // namespace brevano
