#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/value_text.h"
#include "listing/folder_read_ahead.h"

namespace brevano {
namespace {

std::string name_of(int i) { return "folder " + std::to_string(i); }

// A read that puts count levels, each with one entry named after it.
auto reading(int count, bool answer) {
    return [count, answer](const level_put& put) {
        for (int i = 0; i < count; ++i) {
            folder_level level;
            level.path = kkval(name_of(i).c_str());
            level.entries = std::make_unique<kkfile_tree>();
            level.entries->append_top_level(level.entries->make_node(name_of(i)));
            put(std::move(level));
        }
        return answer;
    };
}

// Every level reaches the taker whole and in the order read, far more than
// may wait at a time, and the read's answer comes back once all are taken.
TEST(FolderReadAhead, TakesEveryLevelInTheOrderRead) {
    for (const bool answer : {true, false}) {
        std::vector<std::string> taken;
        const bool whole = read_folders_ahead(reading(300, answer), [&taken](folder_level& level) {
            ASSERT_TRUE(level.entries && level.entries->first());
            EXPECT_EQ(text_of(level.path), text_of(value_of(level.entries->first()->name)));
            taken.push_back(text_of(level.path));
        });
        EXPECT_EQ(whole, answer);
        ASSERT_EQ(taken.size(), 300u);
        for (int i = 0; i < 300; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], name_of(i));
    }
}

// A read that fails part-way still hands over what it read, and counts as
// cut short.
TEST(FolderReadAhead, ReadThatThrowsKeepsWhatItPut) {
    int taken = 0;
    const bool whole = read_folders_ahead(
        [](const level_put& put) -> bool {
            reading(20, true)(put);
            throw std::runtime_error("folder gone");
        },
        [&taken](folder_level&) { ++taken; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(taken, 20);
}

// A taker that fails ends the run: the reader, blocked with levels waiting,
// is released rather than waited for forever.
TEST(FolderReadAhead, TakerThatThrowsReleasesTheReader) {
    int taken = 0;
    EXPECT_THROW(read_folders_ahead(reading(500, true),
                                    [&taken](folder_level&) {
                                        if (++taken == 3) throw std::runtime_error("disk full");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(taken, 3);
}

}  // namespace
}  // namespace brevano
