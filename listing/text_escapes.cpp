/*
 * Escapes UTF-8 text for JSON, CSV, plain text and script strings, and repairs invalid UTF-8. All
 * but the CSV writer share utf8_length to tell well-formed multibyte sequences from stray bytes.
 * Each walks the text once, copying the bytes that need nothing and writing its format's escape
 * for the rest. They differ in how they render a byte that starts no valid sequence.
 */
#include "listing/text_escapes.h"

#include <cstdint>
#include <cstdio>

#include "core/kkval.h"
#include "platform/text_encoding.h"

namespace brevano {

namespace {

void append(kkval& out, const char* bytes, std::size_t n) {
    out.bytes().append(bytes, static_cast<int>(n));
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is
// none (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    std::size_t n;
    unsigned char low = 0x80, high = 0xbf;  // bounds of the second byte
    // Lead bytes 0xc0 and 0xc1 fall to the last branch, because they could only start overlong
    // two-byte forms.
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        // These second-byte bounds reject overlong three-byte forms after 0xe0 and surrogates
        // after 0xed.
        if (b == 0xe0) low = 0xa0;
        if (b == 0xed) high = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        // These bounds reject overlong four-byte forms after 0xf0 and code points beyond U+10FFFF
        // after 0xf4.
        if (b == 0xf0) low = 0x90;
        if (b == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as invalid.
    if (at + n > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    return n;
}

}  // namespace

void append_json_escaped(std::string_view text, kkval& out) {
    char escape[8];
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b >= 0x80) {
            if (std::size_t n = utf8_length(text, at)) {
                append(out, text.data() + at, n);
                at += n;
            } else {
                std::snprintf(escape, sizeof escape, "\\udc%02x", b);
                append(out, escape, 6);
                ++at;
            }
            continue;
        }
        ++at;
        switch (b) {
        case '"': append(out, "\\\"", 2); break;
        case '\\': append(out, "\\\\", 2); break;
        case '\n': append(out, "\\n", 2); break;
        case '\r': append(out, "\\r", 2); break;
        case '\t': append(out, "\\t", 2); break;
        default:
            if (b < 0x20 || b == 0x7f) {
                std::snprintf(escape, sizeof escape, "\\u%04x", b);
                append(out, escape, 6);
            } else {
                char c = static_cast<char>(b);
                append(out, &c, 1);
            }
        }
    }
}

void append_csv_field(std::string_view text, kkval& out) {
    append(out, "\"", 1);
    // A field starting with one of these characters gets a leading apostrophe, so a spreadsheet
    // reads it as text rather than a formula.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        append(out, "'", 1);
    for (std::size_t at = 0;;) {
        std::size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) {
            append(out, text.data() + at, text.size() - at);
            break;
        }
        // Copies up to and including the quote, then adds a second one: say "hi" becomes "say
        // ""hi""" in all.
        append(out, text.data() + at, quote + 1 - at);
        append(out, "\"", 1);
        at = quote + 1;
    }
    append(out, "\"", 1);
}

void append_text_escaped(std::string_view text, kkval& out) {
    char escape[8];
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b >= 0x80 && text_is_utf8) {
            const std::size_t n = utf8_length(text, at);
            const unsigned char next = n == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
            if (n == 2 && b == 0xc2 && next < 0xa0) {
                std::snprintf(escape, sizeof escape, "\\u%04x", next);
                append(out, escape, 6);
            } else if (n > 0) {
                append(out, text.data() + at, n);
            } else {
                // An invalid byte becomes \x followed by two hex digits; when text_is_utf8 is
                // false, bytes from 0x80 up skip this branch and are copied unchanged.
                std::snprintf(escape, sizeof escape, "\\x%02x", b);
                append(out, escape, 4);
            }
            at += n > 0 ? n : 1;
            continue;
        }
        ++at;
        switch (b) {
        case '\\': append(out, "\\\\", 2); break;
        case '\t': append(out, "\\t", 2); break;
        case '\n': append(out, "\\n", 2); break;
        case '\r': append(out, "\\r", 2); break;
        default:
            if (b < 0x20 || b == 0x7f) {
                std::snprintf(escape, sizeof escape, "\\x%02x", b);
                append(out, escape, 4);
            } else {
                char c = static_cast<char>(b);
                append(out, &c, 1);
            }
        }
    }
}

namespace {

// The code point of the well-formed sequence of n bytes at text[at].
std::uint32_t code_point(std::string_view text, std::size_t at, std::size_t n) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
    // The mask keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four.
    std::uint32_t c = byte(at) & (0xffu >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (byte(at + i) & 0x3f);
    return c;
}

void append_unit_escape(std::uint32_t unit, std::string& out) {
    char escape[12];  // room for any 32-bit value, though units are 16 bits
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out.append(escape, 6);
}

}  // namespace

void append_script_string(std::string_view text, std::string& out) {
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b >= 0x80) {
            const std::size_t n = utf8_length(text, at);
            const std::uint32_t c = n ? code_point(text, at, n) : 0xfffd;
            if (c > 0xffff) {
                append_unit_escape(0xd800 + ((c - 0x10000) >> 10), out);
                append_unit_escape(0xdc00 + ((c - 0x10000) & 0x3ff), out);
            } else {
                append_unit_escape(c, out);
            }
            at += n ? n : 1;
            continue;
        }
        ++at;
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7f || b == '<') {
            append_unit_escape(b, out);
        } else {
            out += static_cast<char>(b);
        }
    }
}

void append_utf8_replacing_invalid(std::string_view text, std::string& out) {
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        const std::size_t n = b < 0x80 ? 1 : utf8_length(text, at);
        if (n) {
            out.append(text.data() + at, n);
            at += n;
        } else {
            // Each byte that starts no valid sequence becomes one U+FFFD replacement character, so
            // "a", 0xff, "b" turns into "a", U+FFFD, "b".
            out += "\xef\xbf\xbd";
            ++at;
        }
    }
}

}  // namespace brevano
