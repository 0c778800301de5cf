#pragma once

// Text inside the program is UTF-8 on every system; Windows takes and gives
// UTF-16. These conversions sit at each call into Windows.

#include <cstddef>
#include <string>

namespace brevano {
namespace win32 {

// UTF-8 to UTF-16. A byte that starts no well-formed sequence becomes
// U+FFFD, so a damaged name still reaches the system as one name.
std::wstring to_wide(const std::string& text);

// UTF-16 to UTF-8, reading n units or up to a terminating zero when n is
// npos. A surrogate without its partner (a name NTFS allows) becomes U+FFFD:
// the name shows with a replacement mark rather than as broken UTF-8.
std::string to_utf8(const wchar_t* text, std::size_t n = std::string::npos);
inline std::string to_utf8(const std::wstring& text) { return to_utf8(text.data(), text.size()); }

// A path for the wide file functions: beyond MAX_PATH it becomes a full
// path in the "\\?\" form, which the system takes up to 32767 units long.
std::wstring wide_path(const std::string& path);

// A console shows UTF-16 (bytes it reads in the ANSI or OEM code page): UTF-8
// text goes to one through WriteConsoleW, while a file or a pipe takes the
// bytes unchanged. A sequence cut at the end of one write is completed by
// the next.
bool is_console(void* h);
bool write_console(void* h, const char* bytes, std::size_t n);

// Bytes in the ANSI code page as UTF-8.
std::string ansi_to_utf8(const std::string& bytes);

}  // namespace win32
}  // namespace brevano
