/*
 * Legacy text on POSIX is taken as bytes and returned unchanged.
 */
#include "platform/text_encoding.h"

namespace brevano {

std::string legacy_text_to_utf8(const std::string& bytes) { return bytes; }

}  // namespace brevano
