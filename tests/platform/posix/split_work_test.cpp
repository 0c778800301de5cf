#include "platform/folder_access.h"
#include "platform/posix/split_work.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

namespace brevano {
namespace {

TEST(split_work, covers_every_item_exactly_once) {
    for (std::size_t count : {0u, 1u, 47u, 48u, 49u, 1000u, 100003u}) {
        std::unique_ptr<std::atomic<int>[]> seen(new std::atomic<int>[count + 1]());
        os::split_work(count, [&](std::size_t begin, std::size_t end) {
            ASSERT_LE(begin, end);
            ASSERT_LE(end, count);
            for (std::size_t i = begin; i < end; ++i) seen[i]++;
        });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << count << " items, item " << i;
    }
}

// A folder large enough to be read on two threads gives each entry once,
// with its own size, and a link keeps what it points to.
TEST(split_work, large_folder_reads_every_entry_with_its_own_status) {
    test::temp_folder top;
    std::map<std::string, std::size_t> expected;
    for (int i = 0; i < 300; ++i) {
        std::string name = "file " + std::to_string(i);
        top.write(name, std::string(static_cast<std::size_t>(i), 'x'));
        expected[name] = static_cast<std::size_t>(i);
    }
    top.folder("sub");
    test::fs::create_symlink(top / "file 299", top / "link");
    expected["link"] = 299;

    os::folder_handle folder = os::open_folder(top.system_path());
    ASSERT_NE(folder, os::invalid_folder);
    std::vector<os::entry_info> entries;
    ASSERT_TRUE(os::read_folder(folder, entries));
    os::close_folder(folder);

    std::map<std::string, std::size_t> read;
    for (const os::entry_info& e : entries) {
        if (e.name == "sub") {
            EXPECT_TRUE(e.is_folder);
            continue;
        }
        EXPECT_FALSE(e.is_folder) << e.name;
        EXPECT_TRUE(read.emplace(e.name, e.size).second) << e.name << " twice";
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(entries.size(), expected.size() + 1);
}

}  // namespace
}  // namespace brevano
