/*
 * Tests the chunk queue of kk_unicode_lexer. It covers next_char reading across chunks, the
 * need_more and end_of_input stop codes, counting and releasing consumed chunks, line and column
 * tracking, rewinding and the size limit. A negative answer from next_char is a stop code. A chunk
 * counts as consumed only once reading has moved past it, and only consumed chunks can be
 * released.
 */
#include <gtest/gtest.h>

#include <string>

#include "markup/kk_unicode_lexer.h"

namespace brevano {
namespace {

// Reads bytes until the lexer has none, as a text; the code that stopped it
// is left in stop.
std::string read_all(kk_unicode_lexer& lexer, int& stop) {
    std::string out;
    int c;
    while ((c = lexer.next_char()) >= 0) out.push_back(static_cast<char>(c));
    // Keeps the negative code that ended the loop for the caller to check.
    stop = c;
    return out;
}

TEST(LexerChain, EmptyQueueNeedsMoreUntilInputIsFinal) {
    kk_unicode_lexer lexer;
    EXPECT_EQ(lexer.next_char(), kkparser::need_more);
    lexer.set_input_final(true);
    EXPECT_EQ(lexer.next_char(), kkparser::end_of_input);
}

TEST(LexerChain, ReadsAcrossChunksAndReleasesOnlyWhatWasRead) {
    kk_unicode_lexer lexer;
    kkval chunk = "ab";
    lexer.feed(chunk);
    EXPECT_STREQ(chunk.text(), "") << "the chunk's text moves into the queue";
    lexer.feed(kkval("c"));
    int stop = 0;
    EXPECT_EQ(read_all(lexer, stop), "abc");
    EXPECT_EQ(stop, kkparser::need_more);
    // After reading "abc" only the first chunk counts as consumed. The chunk holding the last byte
    // read stays queued, so reading continues from it when "d" arrives.
    EXPECT_EQ(lexer.consumed(), 1);
    kkval released;
    ASSERT_TRUE(lexer.release_consumed(released));
    EXPECT_STREQ(released.text(), "ab");
    EXPECT_FALSE(lexer.release_consumed(released));
    EXPECT_EQ(lexer.count(), 1);

    // more input continues after the last byte read
    lexer.feed(kkval("d"));
    EXPECT_EQ(read_all(lexer, stop), "d");
}

TEST(LexerChain, EmptyChunkIsSkippedAndCountedAsConsumed) {
    kk_unicode_lexer lexer;
    lexer.feed(kkval("a"));
    // The empty chunk is passed over and counts as consumed along with "a", giving 2.
    lexer.feed(kkval(""));
    lexer.feed(kkval("b"));
    int stop = 0;
    EXPECT_EQ(read_all(lexer, stop), "ab");
    EXPECT_EQ(lexer.consumed(), 2);
}

TEST(LexerChain, ChunkOfAnyTypeIsReadAsItsText) {
    kk_unicode_lexer lexer;
    // An integer chunk is read as its text, "42".
    lexer.feed(kkval(42));
    lexer.set_input_final(true);
    int stop = 0;
    EXPECT_EQ(read_all(lexer, stop), "42");
    EXPECT_EQ(stop, kkparser::end_of_input);
}

TEST(LexerChain, CountsLinesAndColumnsOfTheLastByteRead) {
    struct line_case {
        const char* input;
        int line, column;
    };
    // The column counts bytes read on the current line. A line feed starts a new line at column 0,
    // a lone CR counts as an ordinary byte, and CR LF moves down one line.
    const line_case cases[] = {
        {"", 1, 0},
        {"a", 1, 1},
        {"a\nb", 2, 1},
        {"\r\n", 2, 0},
        {"ab\r", 1, 3},
        {"\n\n\nxyz", 4, 3},
    };
    for (const line_case& c : cases) {
        kk_unicode_lexer lexer;
        lexer.feed(kkval(c.input));
        int stop = 0;
        read_all(lexer, stop);
        EXPECT_EQ(lexer.line(), c.line) << c.input;
        EXPECT_EQ(lexer.column(), c.column) << c.input;
    }
}

TEST(LexerChain, MarkAllConsumedEmptiesTheQueueForANewInput) {
    kk_unicode_lexer lexer;
    lexer.feed(kkval("abc"));
    lexer.feed(kkval("def"));
    EXPECT_EQ(lexer.next_char(), 'a');
    lexer.set_input_final(true);
    // mark_all_consumed also clears input_final, so once release_all_consumed empties the queue
    // the lexer takes a new input.
    lexer.mark_all_consumed();
    EXPECT_FALSE(lexer.input_final());
    lexer.release_all_consumed();
    EXPECT_EQ(lexer.count(), 0);
    lexer.feed(kkval("xy"));
    EXPECT_EQ(lexer.next_char(), 'x');
}

TEST(LexerChain, ResetInputReadsTheQueueAgainFromItsStart) {
    kk_unicode_lexer lexer;
    lexer.feed(kkval("ab"));
    lexer.feed(kkval("c"));
    int stop = 0;
    read_all(lexer, stop);
    lexer.set_input_final(true);
    // reset_input rewinds to the first queued byte and clears input_final and the consumed count.
    // Line and column keep counting from where they were, so the column reaches 3 + 3 = 6.
    lexer.reset_input();
    EXPECT_FALSE(lexer.input_final());
    EXPECT_EQ(lexer.consumed(), 0);
    EXPECT_EQ(read_all(lexer, stop), "abc");
    EXPECT_EQ(lexer.line(), 1);
    EXPECT_EQ(lexer.column(), 6) << "line and column are not reset";
}

TEST(LexerChain, SizeLimitCountsEveryQueuedByte) {
    kk_unicode_lexer lexer;
    lexer.set_size_limit(5);
    lexer.feed(kkval("ab"));
    lexer.feed(kkval("cd"));
    // Four queued bytes are below the limit of 5; the fifth reaches it.
    EXPECT_TRUE(lexer.within_size_limit());
    lexer.feed(kkval("e"));
    EXPECT_FALSE(lexer.within_size_limit()) << "reaching the limit is already too much";
}

}  // namespace
}  // namespace brevano
