/*
 * Tests kksgml::parse_tag, which splits a tag's text into a name and an attribute map. Its options
 * lower-case the name and keys, honour backslash escapes in quoted values, or stop after the name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/kkhash.h"
#include "markup/kksgml.h"

namespace brevano {
namespace {

// The attributes of a map as "name=value;" in key order.
std::string attributes_of(kkhash& map) {
    std::string out;
    kkval key, value;
    // Rewinds first so the walk starts at the first key.
    map.rewind();
    while (map.next(key, value)) out += std::string(key.text()) + "=" + value.text() + ";";
    return out;
}

TEST(ParseTag, SplitsNameAndAttributes) {
    struct tag_case {
        const char* text;
        bool lower_case, backslash_escapes, name_only;
        const char* name;
        const char* attributes;
    };
    // The name keeps only name bytes, so "a#b" gives "ab" and a leading "<!--#" is skipped. An
    // attribute without "=" gets an empty value, and a repeated attribute keeps its last value.
    // Whitespace may surround "=", an unclosed quote runs to the end, and quoted text where a name
    // is expected is skipped. Without backslash_escapes the quote after a backslash closes the
    // value.
    const tag_case cases[] = {
        {"echo var=\"a b\" x y=z", false, false, false, "echo", "var=a b;x=;y=z;"},
        {"Echo VAR=1", true, false, false, "echo", "var=1;"},
        {"Echo VaR=Xy", false, false, false, "Echo", "VaR=Xy;"},
        {"echo=x", false, false, false, "echox", ""},
        {"a#b", false, false, false, "ab", ""},
        {"<!--#echo var='x'", true, true, false, "echo", "var=x;"},
        {"<!--#ECHO var=\"a\\\"b\"", true, true, false, "echo", "var=a\"b;"},
        {"a v=\"x\\\"y\"", false, false, false, "a", "v=x\\;y=;"},
        {"a v=\"xyz", false, false, false, "a", "v=xyz;"},
        {"a v=\"x\\", false, true, false, "a", "v=x;"},
        {"a v=1 v=2", false, false, false, "a", "v=2;"},
        {"a v= \t\"q\"", false, false, false, "a", "v=q;"},
        {"a v=", false, false, false, "a", "v=;"},
        {"a v", false, false, false, "a", "v=;"},
        {"a v=b-1.x w", false, false, false, "a", "v=b-1.x;w=;"},
        {"a 'skipped x' v=1", false, false, false, "a", "v=1;"},
        {"a\r\nv=1\n", false, false, false, "a", "v=1;"},
        {"a b=c", false, false, true, "a", ""},
        {"ECHO x=1", true, false, true, "echo", ""},
        {"", false, false, false, "", ""},
    };
    for (const tag_case& c : cases) {
        // The name starts as "old" to show that parse_tag replaces it, even for empty text.
        kkval name = "old";
        kkhash map;
        kksgml::parse_tag(c.text, static_cast<int32_t>(std::strlen(c.text)), name, &map,
                          c.lower_case, c.backslash_escapes, c.name_only);
        EXPECT_STREQ(name.text(), c.name) << c.text;
        EXPECT_EQ(attributes_of(map), c.attributes) << c.text;
    }
}

TEST(ParseTag, WorksWithoutAnAttributeMap) {
    kkval name;
    const char text[] = "Item a=1";
    // A null map is accepted, and only the name is filled.
    kksgml::parse_tag(text, sizeof text - 1, name, static_cast<kkhash*>(nullptr), true, false,
                      false);
    EXPECT_STREQ(name.text(), "item");
}

}  // namespace
}  // namespace brevano
