#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

// Text is UTF-8 inside the program and UTF-16 at the system's calls; a
// name that is not well-formed on one side gets a replacement mark on the
// other, never a cut or a crash.
TEST(WideText, ConvertsBothWays) {
    const struct {
        const char* what;
        std::string utf8;
        std::wstring wide;
        std::string back;  // the UTF-8 the wide text gives again
    } cases[] = {
        {"ASCII", "a.txt", L"a.txt", "a.txt"},
        {"code page 1252", "caf\xc3\xa9 \xe2\x82\xac", L"caf\x00e9 \x20ac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"CJK", "\xe6\x97\xa5\xe6\x9c\xac", L"\x65e5\x672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"outside the BMP", "\xf0\x9f\x98\x80", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {"a NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"a byte of code page 1252", "caf\xe9", L"caf\xfffd", "caf\xef\xbf\xbd"},
        {"a cut sequence", "\xe6\x97", L"\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"an encoded surrogate", "\xed\xa0\x80", L"\xfffd\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"an overlong slash", "\xc0\xaf", L"\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::to_wide(c.utf8), c.wide) << c.what;
        EXPECT_EQ(win32::to_utf8(c.wide), c.back) << c.what;
        EXPECT_EQ(is_utf8(c.utf8), c.utf8 == c.back) << c.what;
    }
    // surrogates without their partner, as NTFS allows them in names
    EXPECT_EQ(win32::to_utf8(std::wstring(L"a\xd800") + L"b"), "a\xef\xbf\xbd" "b");
    EXPECT_EQ(win32::to_utf8(std::wstring(L"\xdc00\xd83d")), "\xef\xbf\xbd\xef\xbf\xbd");
}

// Only a path past MAX_PATH takes the "\\?\" form, made full.
TEST(WideText, LongPathsTakeTheExtendedForm) {
    EXPECT_EQ(win32::wide_path("C:\\short\\x.txt"), L"C:\\short\\x.txt");
    const std::string deep = "C:\\" + std::string(300, 'd') + "\\x.txt";
    EXPECT_EQ(win32::wide_path(deep), L"\\\\?\\" + win32::to_wide(deep));
    const std::string unc = "\\\\server\\share\\" + std::string(300, 'd');
    EXPECT_EQ(win32::wide_path(unc), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'd'));
    const std::string already = "\\\\?\\C:\\" + std::string(300, 'd');
    EXPECT_EQ(win32::wide_path(already), win32::to_wide(already));
}

// Text of earlier versions, in the ANSI code page, reads as UTF-8; capitals
// lower-case in ASCII only, as on every system.
TEST(WideText, LegacyTextAndLowerCasing) {
    ASSERT_EQ(GetACP(), 1252u) << "the tests run with the Western code page";
    EXPECT_EQ(legacy_text_to_utf8("caf\xe9 \x80"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(text_as_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(text_as_utf8("caf\xe9"), "caf\xc3\xa9");
    std::string text = "ABC \xc3\x84 xyz";
    lower_case_bytes(&text[0], static_cast<int>(text.size()));
    EXPECT_EQ(text, "abc \xc3\x84 xyz");
}

}  // namespace
}  // namespace brevano
