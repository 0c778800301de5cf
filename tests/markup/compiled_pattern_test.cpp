/*
 * Tests a regular expression compiled once and run many times. It covers the flags fixed at
 * construction, the match codes, the per-group slots, the status of a pattern that fails to
 * compile, and how the compiled state passes on a move.
 */
#include "markup/compiled_pattern.h"

#include <gtest/gtest.h>

#include <utility>

namespace brevano {
namespace {

TEST(CompiledPattern, MatchesManyNamesWithOneCompilation) {
    // With regex_icase the upper-case name matches too; "htm" alone fails because the pattern
    // needs a dot before the suffix.
    compiled_pattern htm("^.*\\.htm$", regex_icase | regex_nosub);
    ASSERT_TRUE(htm.compiled());
    struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"index.htm", true}, {"INDEX.HTM", true}, {"a.html", false}, {"htm", false}, {"x.htm", true},
    };
    for (const auto& c : cases) EXPECT_EQ(htm.matches(c.name), c.matches) << c.name;
}

TEST(CompiledPattern, CaseMattersWithoutIcase) {
    compiled_pattern htm("^.*\\.htm$", 0);
    EXPECT_EQ(htm.execute("INDEX.HTM"), regex_nomatch);
    EXPECT_EQ(htm.execute("index.htm"), 0);
}

TEST(CompiledPattern, ReportsWholeMatchAndGroups) {
    compiled_pattern p("(a)(x)?", 0);
    ASSERT_EQ(p.group_count(), 2);
    regex_slot slots[3];
    // Slot 0 holds the whole match. In "ba" the "a" starts at byte 1 and ends at 2, so an end is
    // one past the last byte of the match.
    ASSERT_EQ(p.execute("ba", slots, 3), 0);
    EXPECT_EQ(slots[0].start, 1);
    EXPECT_EQ(slots[0].end, 2);
    EXPECT_EQ(slots[1].start, 1);
    EXPECT_EQ(slots[2].start, -1);  // the optional group took no part
}

TEST(CompiledPattern, BadPatternGivesItsNonzeroCode) {
    compiled_pattern p("a(b", 0);
    EXPECT_FALSE(p.compiled());
    EXPECT_NE(p.status(), 0);
    EXPECT_NE(p.status(), regex_nomatch);
    // A pattern that did not compile answers every execute with its compile code rather than with
    // regex_nomatch.
    EXPECT_EQ(p.execute("ab"), p.status());
}

TEST(CompiledPattern, MovesOwnership) {
    compiled_pattern a("^b", 0);
    compiled_pattern b(std::move(a));
    // After the move the source reports not compiled, and a moved-from object matches nothing.
    EXPECT_FALSE(a.compiled());
    EXPECT_TRUE(b.matches("bc"));
    a = std::move(b);
    EXPECT_TRUE(a.matches("bc"));
    EXPECT_FALSE(b.matches("bc"));
}

}  // namespace
}  // namespace brevano
