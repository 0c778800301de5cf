#include "platform/text_encoding.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

// Text stays in the ANSI code page; its capitals lower-case as the code page
// says, not only A to Z.
TEST(AnsiLowerCasing, FollowsTheCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the tests run with the Western code page";
    std::string text = "ABC \xC4\xD6\xDC\xC9\xC0 xyz 09 \x80";
    lower_case_bytes(&text[0], static_cast<int>(text.size()));
    EXPECT_EQ(text, "abc \xE4\xF6\xFC\xE9\xE0 xyz 09 \x80");
    EXPECT_FALSE(text_is_utf8);
}

}  // namespace
}  // namespace brevano
