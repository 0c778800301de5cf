/*
 * Tests binding the regex library: loading answers whether the file and its entry points were
 * found, freeing unbinds it, and compiling a pattern while unbound binds the default first.
 */
#include "platform/regex_library.h"

#include <gtest/gtest.h>

#include "platform/compiled_pattern.h"
#include "tests/support/system_library.h"

namespace brevano {
namespace {

TEST(RegexLibrary, BindsTheDefaultLibrary) {
    EXPECT_TRUE(load_regex_library());
    free_regex_library();
    EXPECT_TRUE(load_regex_library());
}

TEST(RegexLibrary, MissingLibraryOrEntryPointAnswersFalse) {
    EXPECT_FALSE(load_regex_library("no-such-regex-library.so"));
    EXPECT_FALSE(load_regex_library(test::library_without_regex_entry_points()));
    // Rebinds the default after the failed loads.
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
