#pragma once

namespace brevano {

// True where text is UTF-8: a well-formed multi-byte sequence is one
// character. False where text is in the ANSI code page (Windows): every byte
// from 128 up is a character of its own.
extern const bool text_is_utf8;

// Lower-cases n bytes of text in place the way the platform's text encoding
// wants: ASCII letters only where text is UTF-8 (a byte of a multi-byte
// sequence is never a letter), the user locale's mapping of the ANSI code
// page on Windows.
void lower_case_bytes(char* text, int n);

}  // namespace brevano
