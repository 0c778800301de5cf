#include "markup/regex_library.h"

#include <gnu/lib-names.h>
#include <gtest/gtest.h>

#include "markup/compiled_pattern.h"

namespace brevano {
namespace {

TEST(RegexLibrary, BindsTheDefaultLibrary) {
    EXPECT_TRUE(load_regex_library());
    free_regex_library();
    EXPECT_TRUE(load_regex_library());
}

TEST(RegexLibrary, MissingLibraryOrEntryPointAnswersFalse) {
    EXPECT_FALSE(load_regex_library("no-such-regex-library.so"));
    // the dynamic loader is a real library that needs no other and has no
    // regular-expression entry points
    EXPECT_FALSE(load_regex_library(LD_SO));
    EXPECT_TRUE(load_regex_library());
}

TEST(RegexLibrary, UnboundServiceBindsTheDefaultOnFirstUse) {
    free_regex_library();
    compiled_pattern p("^a+$", 0);
    EXPECT_EQ(p.status(), 0);
    EXPECT_TRUE(p.matches("aaa"));
}

}  // namespace
}  // namespace brevano
