/*
 * Tests the kkxml reader, which builds an xml_tree from chunks of input. The tests cover the node
 * types and nesting it produces, error codes with line and column, error texts, attribute
 * decoding, line-end normalisation, hostile and random inputs, and the input size limit.
 * parse_document feeds chunks, parsing after each and releasing what was read, then parses once
 * more with input final. shape turns the resulting sibling list into a string so that whole trees
 * can be compared.
 */
#include "markup/kkxml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace brevano {
namespace {

// Copies by length so NUL bytes in names and values survive.
std::string bytes(const kkval& v) { return std::string(v.text(), static_cast<size_t>(v.length())); }

// A compact picture of a sibling list: type, then the name of a tag or the
// value of a text ("\n" for a line feed), then the children in brackets.
std::string shape(const xml_node* n) {
    std::string out;
    // Walks the siblings through next and recurses into first_child, so every subtree appears
    // nested in brackets.
    for (; n; n = n->next()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(n->type) + ':';
        // Tags are labelled by name; text nodes have an empty name and are labelled by their
        // value.
        std::string label = n->name.length() ? bytes(n->name) : bytes(n->value);
        for (char c : label) out += c == '\n' ? std::string("\\n") : std::string(1, c);
        if (n->first_child()) out += '[' + shape(n->first_child()) + ']';
    }
    return out;
}

struct parsed {
    int result = 0;
    std::string shape;
    std::string error;
    int line = 0;
    int column = 0;
};

// Feeds the document in chunks of the given size, parsing after each and
// releasing what was read, as the file readers do.
parsed parse_document(const std::string& document, size_t chunk, bool lower_case_names = false,
                      bool with_shape = true) {
    xml_tree tree;
    kkxml xml;
    xml.set_tree(&tree);
    xml.set_lower_case_names(lower_case_names);
    int result = 0;
    kkval released;
    // A zero answer means the reader wants more input; the first nonzero answer stops feeding and
    // is returned without the final parse.
    for (size_t pos = 0; pos < document.size() && result == 0; pos += chunk) {
        kkval piece("");
        // The piece is built by appending bytes by length rather than from a C string, so NUL
        // bytes in the document reach the reader.
        piece.bytes().append(document.data() + pos, static_cast<int>(std::min(chunk, document.size() - pos)));
        xml.feed(piece);
        result = xml.parse();
        // release_consumed hands back one consumed chunk per call and answers false once none is
        // left, so the empty loop releases them all.
        while (xml.release_consumed(released)) {
        }
    }
    if (result == 0) {
        xml.set_input_final(true);
        result = xml.parse();
    }
    parsed p;
    p.result = result;
    // shape recurses once per nesting level, so callers can skip it for very deep trees.
    if (with_shape) p.shape = shape(tree.first());
    kkval message;
    // An error text is built for every result, input_ended included, so the random test can
    // compare texts across chunkings.
    xml.error_text(result, message);
    p.error = bytes(message);
    p.line = xml.line();
    p.column = xml.column();
    return p;
}

TEST(Kkxml, TreeShapes) {
    // The types seen here are 1 for a start tag, 2 for an end tag, 3 for an empty element, 5 for a
    // comment, 11 for a processing instruction and 18 for text. An end tag is the last child of
    // its start tag, and a start tag followed at once by its end tag becomes one type 3 node, like
    // "<a/>". Entities decode once, CDATA content stays raw, and "&nbsp;", which is not in the
    // map, gives "!".
    struct {
        const char* document;
        const char* shape;
    } cases[] = {
        {"<a>1</a>\n<b>2</b>\n", "1:a[18:1 2:a] 18:\\n 1:b[18:2 2:b] 18:\\n"},
        {"<a></a>", "3:a"},
        {"<a/>", "3:a"},
        {"<r><a>1</a>\n</r>", "1:r[1:a[18:1 2:a] 18:\\n 2:r]"},
        {"<r>\n<a/>\n</r>", "1:r[18:\\n 3:a 18:\\n 2:r]"},
        {"<a>&amp;lt;</a>", "1:a[18:&lt; 2:a]"},
        {"<a>&#65;&#x42;&nbsp;</a>", "1:a[18:AB! 2:a]"},
        {"<a><![CDATA[<b>&amp;]]></a>", "1:a[18:<b>&amp; 2:a]"},
        {"<?xml version='1.0'?><!-- c --><a/>", "11: 5: 3:a"},
        {"text only", "18:text only"},
        {"", ""},
        {"a < b", "18:a  18:< b"},  // text is delivered at every "<"
        {"<a>x>y</a>", "1:a[18:x>y 2:a]"},
    };
    for (const auto& c : cases) {
        // Chunks of 1, 3 and 1000 bytes must all give the same result and tree.
        for (size_t chunk : {size_t(1), size_t(3), size_t(1000)}) {
            parsed p = parse_document(c.document, chunk);
            EXPECT_EQ(p.result, kkxml::input_ended) << c.document << " in chunks of " << chunk;
            EXPECT_EQ(p.shape, c.shape) << c.document << " in chunks of " << chunk;
        }
    }
}

TEST(Kkxml, ErrorCodesWithLineAndColumn) {
    // The error position is the last byte read when the error was found: the ">" of an offending
    // end tag, or the last input byte for unclosed_tag. "<K>x</k>" fails unless names are lowered,
    // as the check after the loop shows.
    struct {
        const char* document;
        bool lower_case;
        int result;
        int line;
        int column;
    } cases[] = {
        {"<r><a>1</a></r>", false, kkxml::misplaced_end_tag, 1, 15},
        {"<a>\n<b>\n</a>", false, kkxml::misplaced_end_tag, 3, 4},
        {"<K>x</k>", false, kkxml::misplaced_end_tag, 1, 8},
        {"</a>", false, kkxml::misplaced_end_tag, 1, 4},
        {"x\n</a>", false, kkxml::misplaced_end_tag, 2, 4},
        {"<a>1</a>\n<b>", false, kkxml::unclosed_tag, 2, 3},
        {"<a>1</a><b", false, kkxml::unclosed_tag, 1, 10},
        {"<a>1</a><", false, kkxml::unclosed_tag, 1, 9},
        {"<a><!-- no end", false, kkxml::unclosed_tag, 1, 14},
        {"<a x='1>'", false, kkxml::unclosed_tag, 1, 9},
    };
    for (const auto& c : cases) {
        parsed p = parse_document(c.document, 1000, c.lower_case);
        EXPECT_EQ(p.result, c.result) << c.document;
        EXPECT_EQ(p.line, c.line) << c.document;
        EXPECT_EQ(p.column, c.column) << c.document;
    }
    EXPECT_EQ(parse_document("<K>x</k>", 1000, true).shape, "1:k[18:x 2:k]");
}

TEST(Kkxml, ErrorTexts) {
    struct {
        int code;
        const char* reason;
    } cases[] = {
        {kkxml::size_exceeded, "size exceeded.\r\n"},
        {kkxml::node_not_created, "unknown error.\r\n"},
        {kkxml::misplaced_end_tag, "misplaced end tag.\r\n"},
        {kkxml::unclosed_tag, "unclosed tag.\r\n"},
        {kkxml::input_ended, ""},
    };
    kkxml xml;
    kkval chunk("ab\ncd");
    xml.feed(chunk);
    xml.parse();
    for (const auto& c : cases) {
        kkval out;
        xml.error_text(c.code, out);
        EXPECT_EQ(bytes(out), std::string("Line: 2, column: 2\r\nError: ") + c.reason);
    }
}

TEST(Kkxml, AttributesAreDecodedAndNamesLowerCased) {
    xml_tree tree;
    kkxml xml;
    xml.set_tree(&tree);
    xml.set_lower_case_names(true);
    // The tag name and the attribute keys are lowered, values are entity-decoded, and raw keeps
    // the tag text as written.
    kkval chunk("<Item X=\"1 &amp; 2\" Y='&#233;'/>");
    xml.feed(chunk);
    xml.set_input_final(true);
    ASSERT_EQ(xml.parse(), kkxml::input_ended);
    const xml_node* item = tree.first();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, kkxml::empty_element_tag);
    EXPECT_EQ(bytes(item->name), "item");
    kkval v;
    EXPECT_TRUE(item->attributes.get(kkval("x"), v));
    EXPECT_EQ(bytes(v), "1 & 2");
    EXPECT_TRUE(item->attributes.get(kkval("y"), v));
    EXPECT_EQ(bytes(v), "\xe9");
    EXPECT_EQ(bytes(item->raw), "<Item X=\"1 &amp; 2\" Y='&#233;'/>");
}

TEST(Kkxml, LineEndsBecomeLineFeeds) {
    struct {
        const char* chunks[2];
        const char* text;
    } cases[] = {
        {{"<a>x\r\r\ny</a>", ""}, "x\n\ny"},
        {{"<a>x\ry\r\n</a>", ""}, "x\ny\n"},
        {{"<a>x\r", "\ny</a>"}, "x\n\ny"},  // a CR LF split between chunks
    };
    for (const auto& c : cases) {
        xml_tree tree;
        kkxml xml;
        xml.set_tree(&tree);
        for (const char* text : c.chunks) {
            kkval chunk(text);
            xml.feed(chunk);
        }
        xml.set_input_final(true);
        ASSERT_EQ(xml.parse(), kkxml::input_ended);
        EXPECT_EQ(bytes(tree.first()->first_child()->value), c.text);
    }
}

TEST(Kkxml, HostileInputs) {
    std::string deep;
    // 100000 nested start tags, then the text, then 100000 end tags, each end tag followed by a
    // line feed, must end with input_ended.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < 100000; ++i) deep += "</a>\n";
    EXPECT_EQ(parse_document(deep, 8092, false, false).result, kkxml::input_ended);

    // The explicit lengths keep the NUL byte inside both the document and the expected shape.
    parsed nul = parse_document(std::string("<a>x\0y</a>", 10), 8092);
    EXPECT_EQ(nul.result, kkxml::input_ended);
    EXPECT_EQ(nul.shape, std::string("1:a[18:x\0y 2:a]", 15));

    // A double quote that never closes still lets the document end with input_ended, and a quote
    // in plain text stays in the text node.
    EXPECT_EQ(parse_document("<a b=\"unclosed>text</a>", 8092).result, kkxml::input_ended);
    EXPECT_EQ(parse_document("<a>\"</a>", 8092).shape, "1:a[18:\" 2:a]");
}

// Random markup from the bytes that matter to the reader: every document
// ends with a known answer, and the chunking of the input changes nothing.
TEST(Kkxml, RandomMarkupEndsWithAKnownAnswerWhateverTheChunks) {
    const std::string alphabet = std::string("<>/!-[]?ab &#;x'\"\n", 19) + std::string(1, '\0');
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, so every run tests the same 2000
    // documents; it returns bits 16 to 30 of the state, a value in 0..32767.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    const int known[] = {kkxml::input_ended, kkxml::misplaced_end_tag, kkxml::unclosed_tag};
    for (int round = 0; round < 2000; ++round) {
        std::string document;
        // Documents are 0 to 39 bytes long.
        const size_t length = next() % 40;
        for (size_t i = 0; i < length; ++i) document += alphabet[next() % alphabet.size()];
        parsed whole = parse_document(document, 1000);
        EXPECT_NE(std::find(std::begin(known), std::end(known), whole.result), std::end(known)) << document;
        // Feeding one byte at a time must give the same result, tree and error text as feeding the
        // document whole.
        parsed bytewise = parse_document(document, 1);
        EXPECT_EQ(bytewise.result, whole.result) << document;
        EXPECT_EQ(bytewise.shape, whole.shape) << document;
        EXPECT_EQ(bytewise.error, whole.error) << document;
    }
}

TEST(Kkxml, QueuedInputAtTheLimitIsRefused) {
    kkxml xml;
    kkval chunk("");
    // A chunk of exactly document_size_limit bytes is refused, because reaching the limit already
    // counts as exceeding it.
    chunk.bytes().append(std::string(kkxml::document_size_limit, 'x').data(), kkxml::document_size_limit);
    xml.feed(chunk);
    EXPECT_EQ(xml.parse(), kkxml::size_exceeded);
}

}  // namespace
}  // namespace brevano
