/*
 * Checks kkhash, a map that iterates its pairs in byte order of the keys' text, and kkhash_array,
 * which maps each key to a kkarr list that it owns. The helpers build maps and render them as
 * strings, so each test can compare the whole iteration against one expected text. Iteration
 * starts with rewind, and each next call hands out one pair until it returns false. Replacing a
 * value leaves a running iteration intact, but adding a key or calling remove ends it, and the
 * tests pin down both outcomes.
 */
#include "core/kkhash.h"
#include "core/kkhash_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

// Produces "key=value " for each pair in iteration order. rewind must come first so next starts
// from the smallest key, and the loop stops when next returns false.
std::string keys_in_order(kkhash& h) {
    std::string out;
    kkval k, v;
    h.rewind();
    while (h.next(k, v)) out += std::string(k.text()) + "=" + v.text() + " ";
    return out;
}

// Stores each key as its own value, so the rendering shows it twice: {"b", "a"} renders as "a=a
// b=b ".
kkhash with_keys(std::initializer_list<const char*> keys) {
    kkhash h;
    for (const char* k : keys) h.set(kkval(k), kkval(k));
    return h;
}

TEST(Kkhash, IteratesInByteOrder) {
    struct order_case {
        std::initializer_list<const char*> inserted;
        const char* expected;
    };
    // Unsigned byte order explains each row: "A" (0x41) sorts before "a" (0x61), and "10" sorts
    // before "9" because '1' < '9'.
    const order_case cases[] = {
        {{"b", "a", "c"}, "a=a b=b c=c "},
        {{"a", "A"}, "A=A a=a "},               // case-sensitive, upper case first
        {{"abc", "ab", "b"}, "ab=ab abc=abc b=b "},  // a proper prefix first
        {{"\xe9", "z"}, "z=z \xe9=\xe9 "},      // bytes compare unsigned
        {{"10", "9", "100"}, "10=10 100=100 9=9 "},
    };
    for (const order_case& c : cases) {
        kkhash h = with_keys(c.inserted);
        EXPECT_EQ(keys_in_order(h), c.expected);
        // All keys within a case are distinct, so the count must equal the number inserted.
        EXPECT_EQ(h.count(), static_cast<int32_t>(c.inserted.size()));
    }
}

// The integer 10 is stored under its text "10", so a string lookup finds it. A later set with "10"
// replaces that pair instead of adding a second one.
TEST(Kkhash, KeysAreTheirTextualForm) {
    kkhash h;
    h.set(kkval(10), kkval("ten"));
    kkval out;
    EXPECT_TRUE(h.get(kkval("10"), out));
    EXPECT_STREQ(out.text(), "ten");
    h.set(kkval("10"), kkval(11));
    EXPECT_EQ(h.count(), 1);
    kkval k, v;
    h.rewind();
    ASSERT_TRUE(h.next(k, v));
    // The key comes back as a string, while the value keeps the integer type it was given.
    EXPECT_EQ(k.type(), kkval::type_string);
    EXPECT_EQ(v.type(), kkval::type_integer);
}

// A failed get overwrites out with integer 0 rather than leaving "x" in it. find hands back a
// pointer into the stored value, and writing through that pointer changes the map.
TEST(Kkhash, MissingKeysAnswerDefaults) {
    kkhash h = with_keys({"a"});
    kkval out("x");
    EXPECT_FALSE(h.get(kkval("b"), out));
    EXPECT_EQ(out.type(), kkval::type_integer);
    EXPECT_EQ(out.as_int(), 0);
    EXPECT_EQ(h.find(kkval("b")), nullptr);
    *h.find(kkval("a")) = 5;  // changed in place
    EXPECT_TRUE(h.get(kkval("a"), out));
    EXPECT_EQ(out.as_int(), 5);
    EXPECT_FALSE(h.remove(kkval("b")));
    EXPECT_EQ(h.count(), 1);
    // recount must agree with the running count after a remove that found nothing.
    EXPECT_EQ(h.recount(), 1);
}

TEST(Kkhash, RemoveKeepsTheOthersInOrder) {
    // d is the root; removing it moves its in-order successor e up from
    // under f. Every other position is removed too.
    const char* inserted[] = {"d", "b", "f", "a", "c", "e", "g"};
    // Each victim is removed from a freshly built map, so removal is tried at every position of
    // the same shape.
    for (const char* victim : inserted) {
        kkhash h;
        for (const char* k : inserted) h.set(kkval(k), kkval(1));
        EXPECT_TRUE(h.remove(kkval(victim)));
        std::string expected;
        // The expected text is the sorted key list with the victim skipped, e.g. victim "d" gives
        // "a=1 b=1 c=1 e=1 f=1 g=1 ".
        for (const char* k : {"a", "b", "c", "d", "e", "f", "g"}) {
            if (std::string(k) != victim) expected += std::string(k) + "=1 ";
        }
        EXPECT_EQ(keys_in_order(h), expected) << "removing " << victim;
        EXPECT_EQ(h.count(), 6);
        EXPECT_EQ(h.find(kkval(victim)), nullptr);
    }
}

TEST(Kkhash, ReplacingValuesKeepsTheIterationNewKeysEndIt) {
    kkhash h = with_keys({"a", "b", "c"});
    kkval k, v;
    h.rewind();
    // The cursor now stands after "a". Replacing the values of "a" and "c" must not move it, so
    // the next call yields "b" and then "c" with its new value.
    ASSERT_TRUE(h.next(k, v));
    h.set(kkval("a"), kkval("A"));
    h.set(kkval("c"), kkval("C"));
    ASSERT_TRUE(h.next(k, v));
    EXPECT_STREQ(k.text(), "b");
    ASSERT_TRUE(h.next(k, v));
    EXPECT_STREQ(v.text(), "C");  // the replaced value is delivered

    h.rewind();
    h.next(k, v);
    // Adding a key ends the iteration: next returns false and resets k and v to integer 0.
    h.set(kkval("new"), kkval(1));
    EXPECT_FALSE(h.next(k, v));
    EXPECT_EQ(k.as_int(), 0);
    EXPECT_EQ(v.type(), kkval::type_integer);

    h.rewind();
    h.next(k, v);
    h.remove(kkval("zzz"));  // even removing a missing key ends it
    EXPECT_FALSE(h.next(k, v));

    // After clear, an iteration yields nothing at once.
    h.clear();
    h.rewind();
    EXPECT_FALSE(h.next(k, v));
    EXPECT_EQ(h.count(), 0);
}

TEST(Kkhash, SortedKeysStayCheapToFindAndCopiesAreIndependent) {
    kkhash h;
    // Keys 1000000 to 1099999 arrive in ascending order. They all have seven digits, so their text
    // order matches their numeric order.
    for (int i = 0; i < 100000; ++i) h.set(kkval(1000000 + i), kkval(i));
    EXPECT_EQ(h.count(), 100000);
    kkval out;
    EXPECT_TRUE(h.get(kkval(1099999), out));
    EXPECT_EQ(out.as_int(), 99999);
    // Copying makes an independent map: the copy's key 1000000 becomes -1 while the original keeps
    // 0.
    kkhash copy = h;
    copy.set(kkval(1000000), kkval(-1));
    EXPECT_TRUE(h.get(kkval(1000000), out));
    EXPECT_EQ(out.as_int(), 0);
}

// Produces "key:" followed by " value" for each array element and then ";". A key whose array
// pointer is null renders as just "key:;".
std::string arrays_in_order(kkhash_array& h) {
    std::string out;
    kkval k;
    kkarr* a = nullptr;
    h.rewind();
    while (h.next(k, a)) {
        out += std::string(k.text()) + ":";
        if (a) {
            for (int32_t i = 0; i < a->count(); ++i) out += std::string(" ") + a->at(i).text();
        }
        out += ";";
    }
    return out;
}

TEST(KkhashArray, AddBuildsListsInArrivalOrder) {
    kkhash_array h;
    kkval first("x1");
    // Adding an lvalue moves its string into the list and leaves the source empty. Keys still
    // iterate in byte order, while values keep the order they were added in.
    h.add(kkval("x"), first);
    EXPECT_STREQ(first.text(), "");  // the string moved into the list
    h.add(kkval("x"), kkval("x2"));
    h.add(kkval("a"), kkval(3));
    EXPECT_EQ(arrays_in_order(h), "a: 3;x: x1 x2;");
    EXPECT_EQ(h.find_array(kkval("x"))->count(), 2);
}

TEST(KkhashArray, SetValueLeavesOneValue) {
    kkhash_array h;
    for (const char* v : {"1", "2", "3"}) h.add(kkval("k"), kkval(v));
    kkval only("only");
    // set_value replaces the three-element list with one value. Given an lvalue it copies, so only
    // keeps its text. A missing key such as "new" is created.
    h.set_value(kkval("k"), only);
    EXPECT_STREQ(only.text(), "only");
    h.set_value(kkval("new"), kkval(7));
    EXPECT_EQ(arrays_in_order(h), "k: only;new: 7;");
}

TEST(KkhashArray, FirstValueAndMissingKeys) {
    kkhash_array h;
    h.add(kkval("k"), kkval("v1"));
    h.add(kkval("k"), kkval("v2"));
    // The map stores two kinds of arrayless key: "empty" holds an empty array, and "null" holds no
    // array at all.
    h.set_array(kkval("empty"), new kkarr);
    h.set_array(kkval("null"), nullptr);
    kkval out;
    EXPECT_TRUE(h.first_value(kkval("k"), out));
    EXPECT_STREQ(out.text(), "v1");
    // first_value fails for a missing key, an empty array and a null array alike. Each time it
    // resets out to an empty string, not to the integer 0 that kkhash::get gives.
    for (const char* key : {"missing", "empty", "null"}) {
        out = 5;
        EXPECT_FALSE(h.first_value(kkval(key), out)) << key;
        EXPECT_EQ(out.type(), kkval::type_string);
        EXPECT_STREQ(out.text(), "");
    }
    EXPECT_EQ(h.find_array(kkval("missing")), nullptr);
    EXPECT_EQ(h.find_array(kkval("null")), nullptr);
    // a key without an array gets one when a value is added
    h.add(kkval("null"), kkval("now"));
    EXPECT_TRUE(h.first_value(kkval("null"), out));
    EXPECT_STREQ(out.text(), "now");
}

// Counts live counted_array objects so the test can see which arrays the map deletes. The override
// shows the kkarr destructor is virtual, so deleting through a kkarr pointer reaches this one.
int arrays_alive = 0;
struct counted_array : kkarr {
    counted_array() { ++arrays_alive; }
    ~counted_array() override { --arrays_alive; }
};

TEST(KkhashArray, OwnsItsArrays) {
    {
        kkhash_array h;
        counted_array* a = new counted_array;
        h.set_array(kkval("k"), a);
        h.set_array(kkval("k"), a);  // the same array again is kept, not freed
        EXPECT_EQ(arrays_alive, 1);
        EXPECT_EQ(h.find_array(kkval("k")), a);
        // Replacing the array deletes the old one, so the live count stays at 1. Removing "k"
        // deletes its array too, and the map's destructor frees "j" at the closing brace.
        h.set_array(kkval("k"), new counted_array);
        EXPECT_EQ(arrays_alive, 1);
        h.set_array(kkval("j"), new counted_array);
        EXPECT_TRUE(h.remove(kkval("k")));
        EXPECT_EQ(arrays_alive, 1);
    }
    EXPECT_EQ(arrays_alive, 0);
}

TEST(KkhashArray, IterationSurvivesValueChangesOnly) {
    kkhash_array h;
    for (const char* k : {"a", "b", "c"}) h.add(kkval(k), kkval(k));
    kkval k;
    kkarr* a = nullptr;
    h.rewind();
    // With the cursor after "a", value changes to "b" and "c" and a new array for "a" must not
    // disturb the rest of the walk.
    ASSERT_TRUE(h.next(k, a));
    h.add(kkval("b"), kkval("more"));
    h.set_value(kkval("c"), kkval("C"));
    h.set_array(kkval("a"), new kkarr);
    ASSERT_TRUE(h.next(k, a));
    EXPECT_EQ(a->count(), 2);
    ASSERT_TRUE(h.next(k, a));
    EXPECT_STREQ(a->at(0).text(), "C");
    EXPECT_FALSE(h.next(k, a));

    h.rewind();
    h.next(k, a);
    h.add(kkval("d"), kkval(1));  // a new key
    EXPECT_FALSE(h.next(k, a));
    // Ending the iteration resets the key to integer 0, just as in kkhash.
    EXPECT_EQ(k.type(), kkval::type_integer);
}

TEST(KkhashArray, CopyHoldsItsOwnArrays) {
    kkhash_array h;
    h.add(kkval("k"), kkval("v"));
    h.set_array(kkval("n"), nullptr);
    // The copy gets its own arrays, so adding "w" to it leaves h unchanged. A null array is copied
    // as null and still renders as "n:;". Moving keeps the contents.
    kkhash_array copy(h);
    copy.add(kkval("k"), kkval("w"));
    EXPECT_EQ(arrays_in_order(h), "k: v;n:;");
    EXPECT_EQ(arrays_in_order(copy), "k: v w;n:;");
    kkhash_array moved(std::move(copy));
    EXPECT_EQ(arrays_in_order(moved), "k: v w;n:;");
}

}  // namespace
}  // namespace brevano
