/*
 * Checks UTF-8 byte by byte. is_utf8 validates a whole string, and incomplete_utf8_tail finds a
 * sequence cut off at the end of a chunk. text_as_utf8 passes valid text through and hands
 * anything else to legacy_text_to_utf8.
 */
#include "platform/text_encoding.h"

namespace brevano {

const bool text_is_utf8 = true;

void lower_case_bytes(char* text, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

bool is_utf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = p[i];
        std::size_t more;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;   // no overlong form
            if (lead == 0xED) high = 0x9F;  // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            return false;
        }
        // The sequence needs bytes i+1 to i+more, so i + more >= n means its last byte lies past
        // the end. For example, a two-byte lead at n-1 fails here.
        if (i + more >= n) return false;
        if (p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

std::size_t incomplete_utf8_tail(const std::string& text) {
    // Steps back over at most three continuation bytes; the byte before them, at lead - 1, is the
    // candidate lead byte.
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    // Empty text, or up to three continuation bytes with nothing before them, has no lead byte to
    // judge, so the answer is 0.
    if (lead == 0) return 0;
    const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t wanted = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    const std::size_t present = text.size() - (lead - 1);
    // Example: text ending E2 82 stops at E2, which wants 3 bytes with 2 present, so 2 is
    // returned. A complete E2 82 AC has 3 present and gives 0, and an ASCII last byte also gives
    // 0.
    return first >= 0xC0 && present < wanted ? present : 0;
}

std::string text_as_utf8(const std::string& bytes) { return is_utf8(bytes) ? bytes : legacy_text_to_utf8(bytes); }

}  // namespace brevano
