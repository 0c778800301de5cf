/*
 * Converts between the program's UTF-8 text and the UTF-16 that Windows takes, turning ill-formed
 * bytes and unpaired surrogates into U+FFFD instead of failing. to_wide runs decode_utf8 over the
 * bytes and hands each code point to append_utf16. to_utf8 pairs surrogates and hands each code
 * point to append_utf8. wide_path, write_console and ansi_to_utf8 build on these two, and
 * write_console keeps an unfinished UTF-8 tail per thread from one call to the next.
 */
#include "platform/win32/wide_text.h"

#include "platform/text_encoding.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace brevano {
namespace win32 {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Picks one to four bytes by the range of c; callers pass at most 0x10FFFF. For example, U+00E9
// gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
// 0xD800|0x3D = 0xD83D and 0xDC00|0x200 = 0xDE00.
void append_utf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 | (c >> 10));
        out += static_cast<wchar_t>(0xDC00 | (c & 0x3FF));
    }
}

// The code point of the well-formed sequence at text[i], which is length
// bytes long; replacement (and length 1) for anything else.
char32_t decode_utf8(const std::string& text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t more;
    char32_t c, least;
    // Leads 0x80 to 0xC1 and 0xF5 to 0xFF fall to the replacement: continuation bytes, overlong
    // two-byte leads and leads beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return replacement;
    }
    // The whole sequence must lie inside text. A truncated one yields a single replacement for its
    // lead, and each continuation byte after it then becomes a replacement of its own.
    if (i + more >= text.size()) return replacement;
    for (std::size_t k = 1; k <= more; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return replacement;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), F4 leads reaching past
    // U+10FFFF, and surrogate values, which UTF-8 may not carry.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return replacement;
    length = more + 1;
    return c;
}

}  // namespace

std::wstring to_wide(const std::string& text) {
    std::wstring out;
    // A UTF-8 byte never yields more than one UTF-16 unit, so this reserve is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length;
        append_utf16(out, decode_utf8(text, i, length));
        i += length;
    }
    return out;
}

std::string to_utf8(const wchar_t* text, std::size_t n) {
    if (n == std::string::npos) n = std::wcslen(text);
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Going through char16_t keeps the unit within 0 to 0xFFFF, whatever the signedness of
        // wchar_t.
        char32_t c = static_cast<char16_t>(text[i]);
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

std::wstring wide_path(const std::string& path) {
    std::wstring wide = to_wide(path);
    // CreateDirectory stops 12 units short of MAX_PATH, for an 8.3 name
    if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0 || wide.compare(0, 4, L"\\\\.\\") == 0)
        return wide;
    // With a zero buffer the call answers the size needed, counting the terminating zero. On
    // failure the path goes out unchanged.
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    // The second call answers the length without the zero, so a result not below the buffer size
    // means the path could not be taken whole.
    if (n == 0 || n >= full.size()) return wide;
    full.resize(n);
    // A UNC path "\\server\share" becomes "\\?\UNC\server\share": substr(1) drops one of its two
    // leading backslashes.
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC" + full.substr(1);
    if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
    // A full path that is neither UNC nor drive-letter keeps its original form.
    return wide;
}

// GetConsoleMode succeeds only on a console handle, so a file or a pipe answers false.
bool is_console(void* h) {
    DWORD mode;
    return GetConsoleMode(static_cast<HANDLE>(h), &mode) != 0;
}

bool write_console(void* h, const char* bytes, std::size_t n) {
    // Per thread, not per handle: the held bytes join the next write made from this thread,
    // whichever handle it goes to.
    static thread_local std::string cut;
    std::string text = cut + std::string(bytes, n);
    cut.clear();
    // an incomplete sequence at the end waits for the rest
    const std::size_t tail = incomplete_utf8_tail(text);
    cut = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    const std::wstring wide = to_wide(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Writes at most 8192 units per call and repeats until all are taken. A failure, or a call
        // that writes nothing, stops with false.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192)), written = 0;
        if (!WriteConsoleW(static_cast<HANDLE>(h), wide.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    // Also true when nothing was written, for example when every byte is being held back as an
    // incomplete tail.
    return true;
}

std::string ansi_to_utf8(const std::string& bytes) {
    if (bytes.empty()) return bytes;
    // The first call only measures the UTF-16 length. If it cannot convert, the bytes are returned
    // as they were.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return bytes;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return to_utf8(wide);
}

}  // namespace win32
}  // namespace brevano
