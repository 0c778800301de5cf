// The variable source the template interpreter reads: one table of cases run
// against a store of lists and against a listing's rows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/kkhash_array.h"
#include "listing/listing_rows.h"
#include "template/variable_source.h"

namespace brevano {
namespace {

// One read of a variable: find it by name, let current(v, loop_index) pick the element, then read
// text and number at that element.
struct element_case {
    const char* name;
    std::int32_t loop_index;
    std::int32_t expected_index;  // the current element
    const char* text;
    std::int64_t number;
};

// A folder a holding f.txt, its end marker, then the file b.
const element_case element_cases[] = {
    {"name_all", 0, 0, "a", 0},
    {"name_all", 1, 1, "f", 0},
    {"name_all", 2, 2, "", 0},      // the end marker
    {"name_all", 3, 3, "b", 0},
    {"name_all", 4, 0, "a", 0},     // past the end: the first element
    {"name_all", -1, 0, "a", 0},
    {"counter_files", 1, 1, "2", 2},
    {"counter_files", 7, 0, "1", 1},
    {"ext_files", 0, 0, ".txt", 0},
    {"total_files", 3, 0, "2", 2},  // a single value in every pass
};

struct count_case {
    const char* name;
    std::int32_t count;  // -1: no such variable
};

// name_all counts four rows, the end marker included, an empty list is still found, and Name_all,
// differing only in case, is not.
const count_case count_cases[] = {
    {"name_all", 4},  {"counter_files", 2}, {"ext_files", 2}, {"total_files", 1},
    {"media_html_all", 0}, {"Name_all", -1},   {"nothing", -1}, {"", -1},
};

// Runs both tables against one source, so the store and the listing rows must answer alike.
void check(const variable_source& source) {
    for (const count_case& c : count_cases) {
        const variable_source::variable v = source.find(kkval(c.name));
        if (c.count < 0) {
            EXPECT_EQ(v, variable_source::missing) << c.name;
        } else {
            ASSERT_NE(v, variable_source::missing) << c.name;
            EXPECT_EQ(source.count(v), c.count) << c.name;
        }
    }
    for (const element_case& c : element_cases) {
        const variable_source::variable v = source.find(kkval(c.name));
        ASSERT_NE(v, variable_source::missing) << c.name;
        const std::int32_t i = source.current(v, c.loop_index);
        EXPECT_EQ(i, c.expected_index) << c.name << " " << c.loop_index;
        // Starts from a non-empty value, so a text call that writes nothing shows up as a
        // mismatch.
        kkval text("stale");
        source.text(v, i, text);
        EXPECT_STREQ(text.text(), c.text) << c.name << " " << i;
        EXPECT_EQ(source.number(v, i), c.number) << c.name << " " << i;
    }
}

TEST(VariableSource, StoreOfLists) {
    kkhash_array store;
    // Each name gets a fresh list before its values are added in order.
    auto put = [&store](const char* name, std::vector<kkval> values) {
        store.set_array(kkval(name), new kkarr);
        for (kkval& value : values) store.add(kkval(name), value);
    };
    put("name_all", {"a", "f", "", "b"});
    put("counter_files", {1, 2});
    put("ext_files", {".txt", ""});
    put("total_files", {2});
    // Registered with no elements: the found-but-empty case.
    put("media_html_all", {});
    check(store_variables(store));
}

kkfile_node* node(const char* name, const char* extension, int folder) {
    auto* n = new kkfile_node;
    const std::string whole = std::string(name) + extension;
    n->name = std::string_view(whole);
    // The node's name is set over the joined name and extension, then hide_tail gets the length of
    // the bare name.
    n->name.hide_tail(static_cast<int>(std::strlen(name)));
    n->is_folder = folder;
    return n;
}

TEST(VariableSource, ListingRows) {
    kkfile_tree tree;
    kkfile_node* a = node("a", "", 1);
    tree.append_top_level(a);
    tree.add_child(node("f", ".txt", 0), a);
    kkfile_node* marker = node("", "", 1);
    // The end marker: a folder node with no name, marked invalid.
    marker->valid = 0;
    tree.append_top_level(marker);
    tree.append_top_level(node("b", "", 0));
    listing_parameters p;
    p.date_format = "%Y";
    // The same tree as the store: a holding f.txt, the marker, then b, so ext_files element 0 is
    // .txt, taken from f.
    check(listing_rows(tree, p));
}

}  // namespace
}  // namespace brevano
