#include "platform/folder_access.h"
#include "platform/posix/split_work.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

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

// Jobs in quick succession (a walk's folders) find the helper still looking
// for work; jobs after a pause find it asleep and wake it. Either way every
// item is done once and the call returns only when its job is done.
TEST(split_work, jobs_back_to_back_and_after_a_pause) {
    std::vector<std::atomic<int>> seen(100);
    for (int job = 0; job < 3000; ++job) {
        if (job % 1000 == 999) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        os::split_work(seen.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) seen[i]++;
        });
        for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].exchange(0), 1) << "job " << job;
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

    // shared with the second core, and on this thread alone
    for (const bool shared : {true, false}) {
        std::unique_ptr<os::unshared_folder_reads> alone;
        if (!shared) alone = std::make_unique<os::unshared_folder_reads>();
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
        EXPECT_EQ(read, expected) << shared;
        EXPECT_EQ(entries.size(), expected.size() + 1) << shared;
    }
}

}  // namespace
}  // namespace brevano
