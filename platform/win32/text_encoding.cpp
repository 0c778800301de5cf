/*
 * Converts text in the system's ANSI code page to UTF-8 through the Win32 conversion.
 */
#include "platform/text_encoding.h"

#include "platform/win32/wide_text.h"

namespace brevano {

std::string legacy_text_to_utf8(const std::string& bytes) { return win32::ansi_to_utf8(bytes); }

}  // namespace brevano
