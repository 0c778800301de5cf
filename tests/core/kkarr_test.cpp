/*
 * Tests kkarr, a list of kkval values. The tests cover indexing by at() with its remembered
 * position, pushes and pops at both ends, the difference between the string-taking and copying
 * pushes, the rewind/next cursor and deep copies. numbers() builds lists of multiples of ten, and
 * joined() renders a whole list as comma-separated text through the cursor, so most checks compare
 * one string.
 */
#include "core/kkarr.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

namespace brevano {
namespace {

// Element i holds i * 10, e.g. numbers(3) is 0,10,20.
kkarr numbers(int n) {
    kkarr a;
    for (int i = 0; i < n; ++i) a.push_back_copy(kkval(i * 10));
    return a;
}

// Rewinds first, so it reads the whole list whatever the cursor was doing, and it leaves the
// cursor at the end.
std::string joined(kkarr& a) {
    std::string out;
    kkval v;
    a.rewind();
    while (a.next(v)) {
        if (!out.empty()) out += ",";
        out += v.text();
    }
    return out;
}

TEST(Kkarr, AtWithABadIndexAppendsOneIntegerZero) {
    struct bad_index {
        int size;
        int32_t index;
    };
    // Bad indexes include negative ones and ones equal to the count; each case must grow the list
    // by exactly one element at the tail.
    const bad_index cases[] = {{0, 5}, {0, 0}, {0, -1}, {3, 3}, {3, -1}, {3, 100}};
    for (const bad_index& c : cases) {
        kkarr a = numbers(c.size);
        kkval& added = a.at(c.index);
        EXPECT_EQ(a.count(), c.size + 1) << c.size << " " << c.index;
        EXPECT_EQ(added.type(), kkval::type_integer);
        EXPECT_EQ(added.as_int(), 0);
        EXPECT_EQ(&added, &a.tail()->value);
    }
}

TEST(Kkarr, AtReachesEveryPositionFromEitherEnd) {
    kkarr a = numbers(5);
    // 1 is reached from the head, 2 (= 5 / 2) from the tail
    for (int32_t i : {1, 2, 0, 4, 3, 3, 1}) EXPECT_EQ(a.at(i).as_int(), i * 10) << i;
    // Assigning through the returned reference changes that element in place; the count stays 5.
    a.at(2) = "changed";
    EXPECT_EQ(joined(a), "0,10,changed,30,40");
    EXPECT_EQ(a.count(), 5);
}

// at() remembers the element it reached last; every change of the list must
// keep that memory right. A random mix of changes and reads is checked
// against a plain deque.
TEST(Kkarr, AtStaysRightThroughInsertsAndRemovals) {
    // A fixed seed makes any failing step reproducible.
    std::mt19937 random(7);
    kkarr a;
    std::deque<int> expected;
    int32_t last = 0;
    int next_value = 0;
    for (int step = 0; step < 20000; ++step) {
        // Ops 0 to 3 change the ends; op 4 reads a random index, op 5 reads one past the last
        // index read, and ops 6 and 7 read one before it, which exercises at()'s remembered
        // position.
        int op = random() % 8;
        kkval out;
        if (op == 0) {
            a.push_back(kkval(next_value));
            expected.push_back(next_value++);
        } else if (op == 1) {
            a.push_front(kkval(next_value));
            expected.push_front(next_value++);
        } else if (op == 2) {
            ASSERT_EQ(a.pop_front(out), !expected.empty());
            if (!expected.empty()) {
                EXPECT_EQ(out.as_int(), expected.front());
                expected.pop_front();
            }
        } else if (op == 3) {
            ASSERT_EQ(a.pop_back(out), !expected.empty());
            if (!expected.empty()) {
                EXPECT_EQ(out.as_int(), expected.back());
                expected.pop_back();
            }
        } else if (!expected.empty()) {
            int32_t size = static_cast<int32_t>(expected.size());
            int32_t i = op == 4 ? static_cast<int32_t>(random() % size) : last + (op == 5 ? 1 : -1);
            // A step that leaves the range falls back to the middle, e.g. last = size - 1 with op
            // 5 gives i = size / 2.
            if (i < 0 || i >= size) i = size / 2;
            ASSERT_EQ(a.at(i).as_int(), expected[i]) << "step " << step << " index " << i;
            last = i;
        }
        // The count is checked after every operation, including failed pops on an empty list.
        ASSERT_EQ(a.count(), static_cast<int32_t>(expected.size()));
    }
}

TEST(Kkarr, PushBackTakesAStringAndPushBackCopyDoesNot) {
    kkarr a;
    kkval s("text");
    a.push_back(s);
    // After push_back the source is still a string but empty, because its text moved into the
    // list.
    EXPECT_EQ(s.type(), kkval::type_string);
    EXPECT_STREQ(s.text(), "");
    kkval t("kept");
    a.push_back_copy(t);
    EXPECT_STREQ(t.text(), "kept");
    kkval n(42);
    a.push_front(n);
    EXPECT_EQ(n.as_int(), 42);  // only strings are taken
    EXPECT_EQ(joined(a), "42,text,kept");
}

TEST(Kkarr, PopFrontEmptiesAndThenAnswersFalse) {
    kkarr a;
    a.push_back(kkval("only"));
    kkval out;
    EXPECT_TRUE(a.pop_front(out));
    EXPECT_STREQ(out.text(), "only");
    EXPECT_EQ(a.head(), nullptr);
    EXPECT_EQ(a.tail(), nullptr);
    EXPECT_EQ(a.count(), 0);
    // A failed pop must leave out exactly as it was.
    out = "unchanged";
    EXPECT_FALSE(a.pop_front(out));
    EXPECT_FALSE(a.pop_back(out));
    EXPECT_STREQ(out.text(), "unchanged");
}

TEST(Kkarr, IterationDeliversIndexesInOrder) {
    kkarr a = numbers(3);
    kkval index, value;
    kkarr fresh;
    EXPECT_FALSE(fresh.next(index, value));  // never rewound
    a.rewind();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.next(index, value));
        EXPECT_EQ(index.as_int(), i);
        EXPECT_EQ(value.as_int(), i * 10);
    }
    EXPECT_FALSE(a.next(index, value));
    // the short form moves on without counting
    a.rewind();
    a.next(value);
    // The index comes from a count that only the two-argument form advances, so after one short
    // next it still reports 0 while delivering the second value.
    ASSERT_TRUE(a.next(index, value));
    EXPECT_EQ(index.as_int(), 0);
    EXPECT_EQ(value.as_int(), 10);
}

TEST(Kkarr, ChangingTheListEndsTheIteration) {
    kkarr a = numbers(3);
    kkval v;
    a.rewind();
    a.next(v);
    // Each change after rewind ends the walk: push, pop and clear all make next answer false until
    // the next rewind.
    a.push_back(kkval(1));
    EXPECT_FALSE(a.next(v));
    a.rewind();
    a.next(v);
    a.pop_front(v);
    EXPECT_FALSE(a.next(v));
    a.rewind();
    a.clear();
    EXPECT_FALSE(a.next(v));
    EXPECT_EQ(a.count(), 0);
}

TEST(Kkarr, CopyIsDeep) {
    kkarr a = numbers(2);
    a.push_back(kkval("s"));
    kkarr b(a);
    // Changing the copy's first element leaves the original intact, and a later assignment
    // restores the copy to the original's contents, string included.
    b.at(0) = 7;
    EXPECT_EQ(joined(a), "0,10,s");
    EXPECT_EQ(joined(b), "7,10,s");
    b = a;
    EXPECT_EQ(joined(b), "0,10,s");
}

}  // namespace
}  // namespace brevano
