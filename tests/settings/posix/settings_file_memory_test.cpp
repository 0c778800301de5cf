#include "settings/settings_file.h"
#include "tests/support/hostile_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

constexpr std::uint64_t megabyte = 1024 * 1024;

// Files just under the reader's size limit, read in a child that may map only
// a little more memory than it starts with: what a settings file needs stays
// small, and what does not fit fails the read instead of ending the process.
TEST(SettingsFileMemory, LargeFilesReadInLittleMemoryOrFailCleanly) {
    std::string flat;
    for (int i = 0; i < 3900000; ++i) flat += "<a/>";  // 15.6 MB of elements no setting uses
    std::string first;
    for (int i = 0; i < 1100000; ++i) first += "<path>x</path>";  // one key, 1.1 million times
    std::string deep;
    for (int i = 0; i < 5200000; ++i) deep += "<a>";  // nested 5.2 million deep, never closed
    struct {
        const char* label;
        const std::string& text;
        bool all_keys;
        bool read;
    } cases[] = {
        {"flat, settings keys", flat, false, true},
        {"one key repeated, settings keys", first, false, true},
        {"flat, every key (3.9 million values)", flat, true, false},
        {"nested, settings keys", deep, false, false},
    };
    test::temp_folder tmp;
    for (const auto& c : cases) {
        tmp.write("big.txt", c.text);
        const kkval path(tmp.path("big.txt").c_str());
        const int status = test::run_with_memory_limit(
            [&] {
                settings_file map;
                const bool read = c.all_keys ? map.read(path) : map.read_first_values(path, {"path", "mask"});
                if (read != c.read) return 1;
                if (!read) return map.message().length() > 0 ? 0 : 2;
                kkval value;
                const bool has_path = map.first_value(kkval("path"), value);
                return has_path == (&c.text == &first) ? 0 : 3;
            },
            64 * megabyte);
        EXPECT_EQ(status, 0) << c.label;
    }
}

}  // namespace
}  // namespace brevano
