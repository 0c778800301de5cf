/*
 * Checks natural_compare, which orders strings so that runs of digits compare by numeric value,
 * against pairs with known signs, calling it in both argument orders.
 */
#include "files/natural_order.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

TEST(NaturalCompare, RunsOfDigitsCompareByValue) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        {"file2", "file10", -1},
        {"v1.9", "v1.10", -1},
        {"v1.10", "v1.10.1", -1},
        {"a", "a1", -1},
        {"a9b", "a10a", -1},
        {"x99999999999999999999999", "x100000000000000000000000", -1},  // longer than any integer
        {"img007", "img7", -1},                                            // same value: bytewise, total
        {"img007", "img8", -1},
        {"B", "a", -1},  // letters stay bytewise
        {"10", "9a", 1},
        {"", "0", -1},
        {"same1", "same1", 0},
        {"\xc3\xa9" "1", "e1", 1},  // bytes above 127 are unsigned
    };
    for (const auto& c : cases) {
        const int forward = natural_compare(c.a, c.b);
        const int backward = natural_compare(c.b, c.a);
        // Only the sign counts, folded to -1, 0 or 1, and the swapped call must give the opposite
        // sign, so equal values such as img007 and img7 still have to be ordered one way.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

}  // namespace
}  // namespace brevano
