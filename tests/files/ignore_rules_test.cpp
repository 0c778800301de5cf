#include "files/ignore_rules.h"

#include <gtest/gtest.h>

#include "tests/files/ignore_cases.h"

namespace brevano::test {
namespace {

// Our rules against what git answered for the same files.
TEST(IgnoreRules, IgnoreWhatGitIgnores) {
    for (const ignore_case& c : ignore_cases())
        EXPECT_EQ(joined(ignored_by_our_rules(c)), joined(c.ignored)) << c.what;
}

TEST(PathPattern, StarsBracketsAndEscapes) {
    struct {
        const char* pattern;
        const char* text;
        bool matches;
    } const cases[] = {
        {"*", "", true},
        {"*", "a/b", false},
        {"**", "a/b", true},
        {"a/**", "a", false},
        {"**/b", "b", true},
        {"a/**/b", "a/b", true},
        {"a?c", "a/c", false},
        {"[a/]x", "/x", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[\\]]", "]", true},
        {"[a", "a", false},         // no closing bracket: matches nothing
        {"[[:nope:]]", "a", false},  // no such class
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"\\", "\\", false},
        // many stars over a long name that almost matches: settled in time
        {"*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_pattern_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

}  // namespace
}  // namespace brevano::test
