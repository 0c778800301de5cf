/*
 * Tests dynamic_library: open answers whether the file loaded, symbol finds an entry point by name
 * or gives nullptr, and close leaves the library unopened.
 */
#include "platform/dynamic_library.h"
#include "platform/regex_library.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

TEST(DynamicLibrary, MissingFileDoesNotOpen) {
    dynamic_library lib;
    EXPECT_FALSE(lib.open("no-such-library-file.so"));
    EXPECT_FALSE(lib.is_open());
    // A library that never opened still answers nullptr.
    EXPECT_EQ(lib.symbol("regcomp"), nullptr);
}

TEST(DynamicLibrary, FindsPresentAndMissingEntryPoints) {
    dynamic_library lib;
    ASSERT_TRUE(lib.open(default_regex_library_file()));  // the one library with regcomp
    EXPECT_NE(lib.symbol("regcomp"), nullptr);
    EXPECT_EQ(lib.symbol("no_such_entry_point_here"), nullptr);
    lib.close();
    EXPECT_FALSE(lib.is_open());
}

}  // namespace
}  // namespace brevano
