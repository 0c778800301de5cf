/*
 * Writes bytes as lower-case hexadecimal, high half first: byte 0xA5 gives 165 >> 4 = 10, "a",
 * then 165 & 15 = 5, "5".
 */
#include "platform/content_digest.h"

namespace brevano {
namespace os {

std::string hex_of(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 15]);
    }
    return hex;
}

}  // namespace os
}  // namespace brevano
