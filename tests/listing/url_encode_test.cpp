#include "listing/url_encode.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

TEST(url_encode, keeps_letters_digits_and_three_marks_and_encodes_the_rest) {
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
