/*
 * Checks that binding the compression library's entry points succeeds only when every name is
 * found. It covers the linked library, a lookup that hides one entry point at a time, and a
 * zlib-only library file opened at run time, which must be refused.
 */
#include "files/compression_library.h"

#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace brevano {
namespace {

TEST(CompressionLibrary, LinkedLibraryBindsAndUnbinds) {
    EXPECT_TRUE(bind_compression_library());
    EXPECT_TRUE(compression_library_bound());
    unbind_compression_library();
    EXPECT_FALSE(compression_library_bound());
    unbind_compression_library();  // harmless twice
}

TEST(CompressionLibrary, AnyOneMissingEntryPointFails) {
    // Its address is a non-null answer for every name the lookup finds.
    static int present;
    for (const char* missing : compression_entry_points) {
        std::string asked;
        bool bound = bind_compression_library([&](const char* name) -> void* {
            asked += name;
            asked += ' ';
            // Only the name of this round is missing; every other lookup succeeds.
            return std::strcmp(name, missing) == 0 ? nullptr : &present;
        });
        EXPECT_FALSE(bound) << missing;
        EXPECT_FALSE(compression_library_bound()) << missing;
        // the check stops at the first missing one
        std::string last = std::string(missing) + " ";
        EXPECT_EQ(asked.substr(asked.size() - last.size()), last);
    }
    // A lookup that finds every name binds after the failures above.
    EXPECT_TRUE(bind_compression_library([](const char*) -> void* { return &present; }));
    unbind_compression_library();
}

TEST(CompressionLibrary, LibraryFileWithoutTheZipReaderIsRefused) {
    dynamic_library zlib_only;
    if (!zlib_only.open("libz.so.1")) GTEST_SKIP() << "no zlib library file by that name";
    // The library file does load and has zlib's own functions, so the refusal below comes from the
    // missing zip reader names.
    EXPECT_NE(zlib_only.symbol("gzopen"), nullptr);
    EXPECT_FALSE(bind_compression_library(
        [&](const char* name) { return zlib_only.symbol(name); }));
}

}  // namespace
}  // namespace brevano
