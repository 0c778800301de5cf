/*
 * Checks url_encode on sample strings: letters, digits, hyphen, dot and underscore pass, and every
 * other byte, slash and tilde included, becomes % and two upper-case hex digits.
 */
#include "listing/url_encode.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

TEST(UrlEncode, KeepsLettersDigitsAndThreeMarksAndEncodesTheRest) {
    struct sample {
        const char* in;
        const char* out;
    } samples[] = {
        {"", ""},
        {"Az09-._", "Az09-._"},
        {"a b", "a%20b"},
        {"x/y", "x%2Fy"},
        {"~&%", "%7E%26%25"},
        {"\xfc", "%FC"},
        {"caf\xc3\xa9", "caf%C3%A9"},
    };
    for (const sample& s : samples) EXPECT_STREQ(url_encode(kkval(s.in)).text(), s.out) << s.in;
}

}  // namespace
}  // namespace brevano
