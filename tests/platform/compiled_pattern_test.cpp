#include "platform/compiled_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace brevano {
namespace {

TEST(CompiledPattern, MatchesManyNamesWithOneCompilation) {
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
    EXPECT_EQ(p.execute("ab"), p.status());
}

// Stacked repetitions make the compiler copy the repeated part again and
// again (the first pattern asked for 2^28 copies), and repeating what can
// match nothing makes its closures explode (the mask "?+++++g" ran for
// minutes). Such patterns fail like others that do not compile; ordinary
// ones still work.
TEST(CompiledPattern, RefusesPatternsThatRepeatTooOften) {
    for (const char* pattern : {"a++++++++++++++++++++++++++++?.*", "(x{1,255}){1,255}", "x{256}",
                                "^.?+++++g$", "(a?){1,255}", "(a|b*)+",
                                "((((((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)"}) {
        compiled_pattern p(pattern, regex_icase | regex_nosub);
        EXPECT_FALSE(p.compiled()) << pattern;
        EXPECT_NE(p.status(), 0) << pattern;
        EXPECT_NE(p.status(), regex_nomatch) << pattern;
    }
    const std::string x255(255, 'x');
    struct {
        const char* pattern;
        const char* subject;
    } kept[] = {
        {"^a+b+$", "aabbb"}, {"^x{255}$", x255.c_str()}, {"^([0-9]{2}-)+[a-z]{1,8}\\.htm$", "20-24-index.htm"},
        {"^(a+)+$", "aaaa"}, {"^[[:alpha:]{]+$", "ab{"},
    };
    for (const auto& k : kept) {
        compiled_pattern p(k.pattern, regex_nosub);
        EXPECT_TRUE(p.matches(k.subject)) << k.pattern;
    }
}

TEST(CompiledPattern, MovesOwnership) {
    compiled_pattern a("^b", 0);
    compiled_pattern b(std::move(a));
    EXPECT_FALSE(a.compiled());
    EXPECT_TRUE(b.matches("bc"));
    a = std::move(b);
    EXPECT_TRUE(a.matches("bc"));
    EXPECT_FALSE(b.matches("bc"));
}

}  // namespace
}  // namespace brevano
