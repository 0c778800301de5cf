#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "listing/listing_outcomes.h"

namespace brevano {
namespace {

std::string name_of(int i) { return "folder " + std::to_string(i); }

// Outcomes known at once and outcomes of steps done on the second thread are
// reported together in the order they were added, each step done once and
// before take_all answers; far more steps than may wait at a time.
TEST(ListingOutcomes, ReportsEveryOutcomeInTheOrderAdded) {
    listing_outcomes outcomes;
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) {
        const kkval folder(name_of(i).c_str());
        if (i % 3 == 0) {
            outcomes.add(folder, i % 2 ? build_output_foreign : build_ok);
        } else {
            outcomes.add(folder, [i, &done] {
                ++done;
                return i % 7 == 1 ? build_output_unwritable : build_ok;
            });
        }
    }
    std::vector<std::string> reported;
    std::vector<build_result> codes;
    outcomes.take_all([&](const kkval& folder, build_result code) {
        reported.emplace_back(folder.text(), static_cast<std::size_t>(folder.length()));
        codes.push_back(code);
    });
    EXPECT_EQ(done, 133);
    ASSERT_EQ(reported.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(reported[i], name_of(i));
        const build_result expected = i % 3 == 0 ? (i % 2 ? build_output_foreign : build_ok)
                                                 : (i % 7 == 1 ? build_output_unwritable : build_ok);
        EXPECT_EQ(codes[i], expected) << i;
    }
    // taken outcomes are forgotten
    int again = 0;
    outcomes.take_all([&again](const kkval&, build_result) { ++again; });
    EXPECT_EQ(again, 0);
}

// Steps handed over are done even when nobody takes their outcomes.
TEST(ListingOutcomes, FinishesEveryStepWhenItEnds) {
    std::atomic<int> done{0};
    {
        listing_outcomes outcomes;
        for (int i = 0; i < 40; ++i) outcomes.add(kkval("f"), [&done] {
            ++done;
            return build_ok;
        });
    }
    EXPECT_EQ(done, 40);
}

}  // namespace
}  // namespace brevano
