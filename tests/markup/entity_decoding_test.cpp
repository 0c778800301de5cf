/*
 * Tests in-place decoding of numeric character references and named entities in a kkval, both
 * separately and in the combined pass. It then checks the hand-written scanners against anchored
 * patterns run through the regular-expression library.
 */
#include "markup/entity_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "markup/regex_services.h"

namespace brevano {
namespace {

// Copies the value's bytes by its length, so embedded NUL bytes survive the comparison.
std::string bytes(const kkval& v) { return std::string(v.text(), static_cast<size_t>(v.length())); }

// Maps entity names to their replacements, holding the five XML entities; the named decoder looks
// names up here.
kkhash xml_entities() {
    kkhash map;
    map.set(kkval("amp"), kkval("&"));
    map.set(kkval("lt"), kkval("<"));
    map.set(kkval("gt"), kkval(">"));
    map.set(kkval("apos"), kkval("'"));
    map.set(kkval("quot"), kkval("\""));
    return map;
}

TEST(DecodeCharRefs, NumericReferences) {
    // Values above 255 and references longer than six bytes become "!". A reference without "x"
    // may carry hex letters, yet it decodes by its leading decimal digits only: "&#1a;" gives byte
    // 1 and "&#ab;" gives byte 0. A reference with no closing ";" stays as it is.
    struct {
        const char* text;
        std::string decoded;
    } cases[] = {
        {"&#65;&#x41;&#256;&#1234;", "AA!!"},
        {"&#065;", "A"},
        {"&#0065;", "!"},  // longer than six bytes
        {"&#1a;", "\x01"},
        {"&#ab;", std::string(1, '\0')},
        {"&#0;x", std::string("\0x", 2)},
        {"&#xff;", "\xff"},
        {"&#x;&#;&#X41;&65;", "&#x;&#;&#X41;&65;"},
        {"a&&#66;b", "a&Bb"},
        {"&#233", "&#233"},
    };
    for (const auto& c : cases) {
        kkval v(c.text);
        // Decodes in place; the expected text is the whole value after decoding.
        decode_char_refs(v);
        EXPECT_EQ(bytes(v), c.decoded) << c.text;
    }
}

TEST(DecodeCharRefs, ValueWithoutReferencesIsUntouched) {
    // An integer value holding no reference keeps its type, so decoding does not turn it into a
    // string.
    kkval number(12);
    decode_char_refs(number);
    EXPECT_EQ(number.type(), kkval::type_integer);
}

TEST(DecodeNamedEntities, MapLookupAndLowerCasing) {
    kkhash map = xml_entities();
    // A name missing from the map becomes "!". So does a name the map holds only in another letter
    // case, unless lowering is asked for. Text that is not name-shaped, such as "& amp;" or
    // "&1a;", is left alone.
    struct {
        const char* text;
        bool lower;
        const char* decoded;
    } cases[] = {
        {"&AMP;", true, "&"},
        {"&AMP;", false, "!"},
        {"&nbsp;", false, "!"},
        {"a &lt;b&gt; &quot;c&apos;", false, "a <b> \"c'"},
        {"&amp;lt;", false, "&lt;"},  // the pass does not look at its own result
        {"& amp; &1a; &a b;", false, "& amp; &1a; &a b;"},
        {"&a.b-c:d_e9;", false, "!"},
    };
    for (const auto& c : cases) {
        kkval v(c.text);
        decode_named_entities(v, map, c.lower);
        EXPECT_EQ(bytes(v), c.decoded) << c.text;
    }
}

TEST(DecodeEntities, NumericPassThenNamedPassOnce) {
    kkhash map = xml_entities();
    // The numeric pass runs first, so "&#38;lt;" becomes "&lt;" and the named pass then gives "<".
    // Named replacements are not scanned again, so "&amp;amp;" keeps one "&amp;".
    struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&#38;lt;", "<"},
        {"&amp;amp;", "&amp;"},
        {"&#65;&#x42;", "AB"},
        {"C:\\Sales &amp; Costs", "C:\\Sales & Costs"},
        {"&#233;t&eacute;", "\xe9t!"},
    };
    for (const auto& c : cases) {
        kkval v(c.text);
        decode_entities(v, map, false);
        EXPECT_EQ(bytes(v), c.decoded) << c.text;
    }
}

// The decoders scan by hand; these are the patterns that define what they
// recognise, checked against the regular-expression library.
TEST(EntityDecoding, RecognisesWhatThePatternsMatch) {
    const char* texts[] = {"&#12;",  "&#x1f;", "&#x;",  "&#xg;", "&a;",    "&a\\b;", "&a b;",
                           "&1a;",   "&_:;",   "&a-.;", "&;",    "&#;",    "&#x41",  "&:9;",   "&#Af;"};
    // An empty map is enough here, because any recognised name missing from the map is still
    // replaced by "!". A change in the text therefore marks recognition.
    kkhash map;
    for (const char* text : texts) {
        const int length = static_cast<int>(std::string(text).size());
        kkarr whole;
        // Each text is matched against anchored patterns; a decoder must have changed the text
        // exactly when its pattern matched.
        const bool numeric = regex_match("^&#x?[0-9a-fA-F]+;$", 0, text, length, &whole) == 0;
        const bool named = regex_match("^&[a-zA-Z_:][a-zA-Z_:0-9\\.\\-]*;$", 0, text, length, &whole) == 0;
        kkval a(text);
        decode_char_refs(a);
        EXPECT_EQ(bytes(a) != text, numeric) << text;
        kkval b(text);
        decode_named_entities(b, map, false);
        EXPECT_EQ(bytes(b) != text, named) << text;
    }
}

}  // namespace
}  // namespace brevano
