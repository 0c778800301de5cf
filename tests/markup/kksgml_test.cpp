/*
 * Drives the kksgml tokenizer through a recording subclass whose handlers write each event into
 * one string. The tests check how tokens are classified by their opening bytes, which types arrive
 * as tokens and which stay in text, nesting, replaced end rules, the size limit, line counting and
 * the default entity map. The recorder's run feeds input piece by piece, calling parse and
 * releasing consumed input after each piece. It then parses once more with input final, so
 * on_input_end hands over what is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "markup/kksgml.h"

namespace brevano {
namespace {

// Writes down what the tokenizer hands to its handlers: "text:..." for text
// (the empty text before a token that follows another is left out),
// "N:..." for a token of type N, "end:..." for the text at the input end.
class recorder : public kksgml {
public:
    // Bit N-1 of enabled_mask enables type N, as the constants below show: 1 enables type 1 and 1
    // << 13 enables type 14. keep_text decides whether text between tokens reaches on_text.
    recorder(int enabled_mask, bool keep_text = true) {
        set_enabled_types(kkval(enabled_mask));
        set_keep_text(kkval(keep_text));
    }

    // Feeds input in pieces of piece bytes (all at once for 0) and parses
    // after each; then parses once more with input final.
    int run(const std::string& input, size_t piece = 0) {
        // A piece longer than the input makes the loop feed everything in one pass.
        if (piece == 0) piece = input.size() + 1;
        for (size_t at = 0; at < input.size(); at += piece) {
            feed(kkval(input.substr(at, piece).c_str()));
            int r = parse();
            release_all_consumed();
            // Any answer other than need_more_input, such as size_exceeded, ends the run before
            // the final parse.
            if (r != need_more_input) return r;
        }
        set_input_final(true);
        return parse();
    }

    std::string events;

protected:
    int on_text() override {
        if (token_text().length() > 0) events += "text:" + std::string(token_text().text()) + "|";
        // Empties the token text after recording it; the expected events show no text repeated in
        // a later event.
        token_text().set_length(0);
        return 0;
    }
    int on_token() override {
        events += std::to_string(token_type()) + ":" + token_text().text() + "|";
        return 0;
    }
    int on_input_end() override {
        // Marks all queued input consumed before answering input_ended, which run hands back to
        // the test.
        mark_all_consumed();
        events += "end:" + std::string(token_text().text());
        return input_ended;
    }
};

// Enables all fifteen types, bits 0 to 14.
constexpr int all_types = 0x7fff;
constexpr int directives_only = 1 << 13;

TEST(Sgml, ClassifiesTokensByTheirFirstBytes) {
    struct classify_case {
        const char* input;
        int type;
    };
    // every type enabled: a token ends at the closing string of its type
    const classify_case cases[] = {
        {"<a#>", 1},
        {"<:a#>", 1},
        {"<_a#>", 1},
        {"</a#>", 2},
        {"<!x#>", 4},
        {"<!-x#>", 4},
        {"<!E#>", 4},
        {"<!doctype html#>", 4},
        {"<!DOCTYPX#>", 4},
        {"<!-- c#>", 5},
        {"<![CDATA[x]]>", 6},
        {"<!DOCTYPE html#>", 7},
        {"<!ELEMENT a#>", 8},
        {"<!ATTLIST a#>", 9},
        {"<!ENTITY a#>", 10},
        {"<!ENTITYx#>", 10},
        {"<?x?>", 11},
        {"<%x%>", 12},
        {"<#x#>", 13},
        {"<!--#x-->", 14},
        {"<1#>", 15},
        {"< #>", 15},
    };
    // Each input is one whole token, so the expected events are its type, the input unchanged and
    // an empty end text. Keyword matching is case-sensitive: "<!doctype" is type 4 while
    // "<!DOCTYPE" is type 7. A keyword needs no space after it, as "<!ENTITYx" shows.
    for (const classify_case& c : cases) {
        recorder r(all_types);
        EXPECT_EQ(r.run(c.input), kksgml::input_ended);
        EXPECT_EQ(r.events, std::to_string(c.type) + ":" + c.input + "|end:") << c.input;
    }
}

TEST(Sgml, GreaterThanBeforeTheTypeIsKnownEndsTheToken) {
    // delivered with the provisional type whether that type is enabled or not
    const struct {
        const char* input;
        const char* events;
    } cases[] = {
        {"<>", "15:<>|end:"},
        {"<!>", "4:<!>|end:"},
        {"<!-->", "5:<!-->|end:"},
    };
    // Only type 14 is enabled, yet these short tokens close at ">" and arrive with their
    // provisional types.
    for (const auto& c : cases) {
        recorder r(directives_only);
        r.run(c.input);
        EXPECT_EQ(r.events, c.events) << c.input;
    }
}

TEST(Sgml, TokensOfTypesNotEnabledStayText) {
    // Only type 14 tokens arrive, and everything else stays in the text. Inside double or single
    // quotes "-->" does not close the token, and a backslash keeps a double quote from ending the
    // quoted part. A token that never closes comes out as end text.
    const struct {
        const char* input;
        const char* events;
    } cases[] = {
        {"a<b>c<!--#x y=1-->d", "text:a|text:<b>c|14:<!--#x y=1-->|end:d"},
        {"<!-- note -->", "end:<!-- note -->"},
        {"x<!--#a-->", "text:x|14:<!--#a-->|end:"},
        {"<<!--#a-->", "end:<<!--#a-->"},
        {"<!--#a\"-->\"-->", "14:<!--#a\"-->\"-->|end:"},
        {"<!--#a\"\\\"-->\"-->", "14:<!--#a\"\\\"-->\"-->|end:"},
        {"<!--#a'\"-->", "end:<!--#a'\"-->"},
        {"<!--#a'\"-->'-->", "14:<!--#a'\"-->'-->|end:"},
        {"<!--#never closed", "end:<!--#never closed"},
    };
    for (const auto& c : cases) {
        // The whole input, single bytes and three-byte pieces must all give the same events, so a
        // token split across pieces is still recognised.
        for (size_t piece : {0, 1, 3}) {
            recorder r(directives_only);
            EXPECT_EQ(r.run(c.input, piece), kksgml::input_ended);
            EXPECT_EQ(r.events, c.events) << c.input << " in pieces of " << piece;
        }
    }
}

TEST(Sgml, NestedTokenIsDeliveredFirstAndTheOuterOneCarriesOn) {
    recorder r(1);  // start tags, nestable by default
    // The inner token is cut out of the outer one and delivered first. The outer token keeps the
    // bytes on either side of it, hence its two spaces.
    r.run("<a <b#> c#>");
    EXPECT_EQ(r.events, "1:<b#>|1:<a  c#>|end:");
}

TEST(Sgml, NestedTokenOfADisabledTypeJoinsTheOuterToken) {
    recorder r(1);
    // Type 4 is disabled, so "<!x y#>" stays inside the outer token, which ends at that same "#>"
    // and leaves "z" as end text.
    r.run("<a <!x y#>z");
    EXPECT_EQ(r.events, "1:<a <!x y#>|end:z");
}

TEST(Sgml, WithoutKeepTextOnlyTokensArrive) {
    recorder r(1, false);
    // Text and the disabled "<!x>" are dropped, and the end text is empty.
    r.run("a<b#>c<!x>d");
    EXPECT_EQ(r.events, "1:<b#>|end:");
}

TEST(Sgml, ReplacedRuleChangesHowATokenEnds) {
    recorder r(1);
    // The new end string ">" ignores quotes, so the token stops at the ">" inside the attribute
    // value.
    r.set_rule(1, kkval(">"), kkval(false), kkval(false), kkval(false));
    r.run("<a href=\"x>y\">t");
    EXPECT_EQ(r.events, "1:<a href=\"x>|end:y\">t");
}

TEST(Sgml, SizeLimitAnswersOneWithoutReading) {
    recorder r(directives_only);
    // 65536 queued bytes already exceed the tokenizer's size limit, so parse answers size_exceeded
    // before reading any byte; the column stays 0 and no handler runs.
    r.feed(kkval(std::string(65536, 'x').c_str()));
    EXPECT_EQ(r.parse(), kksgml::size_exceeded);
    EXPECT_EQ(r.column(), 0);
    EXPECT_EQ(r.events, "");
}

TEST(Sgml, CountsLinesWhilePassingTextInBulk) {
    recorder r(directives_only);
    r.run("ab\ncd\n<!--#x\ny-->\nefg", 4);
    EXPECT_EQ(r.line(), 5);
    EXPECT_EQ(r.column(), 3);
}

TEST(Sgml, EntityMapHoldsTheFiveXmlEntities) {
    // No types are enabled, and the entity map is filled regardless.
    recorder r(0);
    kkval v;
    const char* entities[][2] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"apos", "'"}, {"quot", "\""}};
    for (auto& e : entities) {
        ASSERT_TRUE(r.entity_map().get(kkval(e[0]), v)) << e[0];
        EXPECT_STREQ(v.text(), e[1]);
    }
    EXPECT_EQ(r.entity_map().count(), 5);
    EXPECT_FALSE(r.lower_case_entity_names());
}

}  // namespace
}  // namespace brevano
