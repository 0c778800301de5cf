/*
 * Tests the kki interpreter on its own, with the sample store that most cases share. run keeps the
 * interpreter's call order: feed the next piece or, when none is left, mark the input final;
 * parse; release consumed input; pop every output chunk; and repeat while parse asks for more
 * input, checking at the end that every input chunk was released. The cases cover echo, for and
 * if, unknown and stray directives, error messages with their positions, and templates that end
 * inside a block, each run whole and in pieces of 1 and 5 bytes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/kkhash_array.h"
#include "template/kki.h"
#include "tests/template/store_values.h"

namespace brevano {
namespace {

const std::string error_text = "<b>Error occurred while processing KKI directive.</b> Line # ";

// The column is where the directive's last character falls; for example, the 21-character if on
// nope, standing alone at the start, gives column 21.
std::string error_at(int line, int column) {
    return error_text + std::to_string(line) + " Col # " + std::to_string(column);
}

// The store most cases use.
kkhash_array sample_store() {
    kkhash_array s;
    set_var(s, "name", {"a"});
    set_var(s, "names", {"a", "b", "c"});
    set_var(s, "one", {"x"});
    set_var(s, "two", {"p", "q"});
    set_var(s, "outer", {"A", "B"});
    set_var(s, "inner", {"1", "2", "3"});
    set_var(s, "empty", {});
    set_var(s, "flags", {"1", "0", "2"});
    set_var(s, "t", {"1"});
    set_var(s, "f", {"0"});
    // One empty string, which an if treats as false.
    set_var(s, "blank", {""});
    // A leading number, which an if treats as true.
    set_var(s, "num", {"12abc"});
    // A name containing -->, to check that a quoted value does not end the directive.
    set_var(s, "a-->b", {"quoted"});
    return s;
}

struct kki_run {
    // Each popped chunk is kept apart so that tests can check where the output was split.
    std::vector<std::string> chunks;
    std::string output;
    int result = 0;
};

// Runs a template through the interpreter's contract: feed pieces of the
// given size, parse, release, drain the output list; at the end input final.
kki_run run(const std::string& tpl, const kkhash_array& store, size_t piece = 0) {
    // 0 means one piece longer than the template, so it is fed whole: a 10-byte template gets
    // pieces of 11.
    if (piece == 0) piece = tpl.size() + 1;
    kki interpreter;
    interpreter.set_store(&store);
    kki_run out;
    size_t at = 0;
    do {
        if (at < tpl.size()) {
            // substr clips at the end, so the last piece may be shorter and at may pass the size.
            interpreter.feed(kkval(tpl.substr(at, piece).c_str()));
            at += piece;
        } else {
            interpreter.set_input_final(true);
        }
        out.result = interpreter.parse();
        // Releasing on every round lets the count check after the loop find 0.
        interpreter.release_all_consumed();
        kkval chunk;
        while (interpreter.output().pop_front(chunk)) {
            out.chunks.emplace_back(chunk.bytes().data(), chunk.length());
            out.output += out.chunks.back();
        }
    } while (out.result == kksgml::need_more_input);
    EXPECT_EQ(interpreter.count(), 0) << "every input chunk is released";
    return out;
}

TEST(Kki, TemplateWithoutDirectivesIsCopiedInItsChunks) {
    kkhash_array store;
    kki_run r = run("<html><b>x</b> a<c", store);
    EXPECT_EQ(r.result, kksgml::input_ended);
    // A new chunk starts at each tag, with the text after the tag joined to it, as in "<b>x" and
    // "</b> a".
    EXPECT_EQ(r.chunks, (std::vector<std::string>{"<html>", "<b>x", "</b> a", "<c"}));
}

struct template_case {
    const char* name;
    std::string tpl;
    std::string output;
    int result;
};

TEST(Kki, RunsDirectives) {
    const template_case cases[] = {
        {"echo", "[<!--#echo var=\"name\"-->]", "[a]", 2},
        {"echo upper case", "<!--#ECHO VAR=\"name\"-->", "a", 2},
        {"echo single quotes", "<!--#echo var='name' -->", "a", 2},
        {"echo unquoted", "<!--#echo var=name-->", "a", 2},
        {"echo unknown variable", "<!--#echo var=\"nope\"-->", "<!--#echo var=\"nope\"-->", 2},
        {"echo names are case-sensitive", "<!--#echo var=\"Name\"-->", "<!--#echo var=\"Name\"-->", 2},
        {"echo without var", "<!--#echo-->", "<!--#echo-->", 2},
        {"echo empty array", "<!--#echo var=\"empty\"-->", "<!--#echo var=\"empty\"-->", 2},
        {"quoted closing string", "<!--#echo var=\"a-->b\"-->", "quoted", 2},
        {"unknown keyword", "<!--#include file=\"x\"-->", "<!--#include file=\"x\"-->", 2},
        {"ordinary comment", "a<!-- c -->b", "a<!-- c -->b", 2},
        {"tokens that end untyped", "x<>y<!>z<!-->", "x<>y<!>z<!-->", 2},
        {"unfinished directive", "a<!--#echo var=\"name\"", "a<!--#echo var=\"name\"", 2},
        {"loop with parallel arrays",
         "<!--#for var=\"names\"-->[<!--#echo var=\"names\"-->,<!--#echo var=\"one\"-->,"
         "<!--#echo var=\"two\"-->]<!--#endfor-->.",
         "[a,x,p][b,x,q][c,x,p].", 2},
        {"nested loops use the inner index only",
         "<!--#for var=\"outer\"--><!--#echo var=\"outer\"-->:<!--#for var=\"inner\"-->"
         "<!--#echo var=\"inner\"--><!--#echo var=\"outer\"-->;<!--#endfor-->|<!--#endfor-->",
         "A:1A;2B;3A;|B:1A;2B;3A;|", 2},
        {"loop over an empty array", "a<!--#for var=\"empty\"-->x<!--#endfor-->b", "ab", 2},
        {"untyped tokens inside a loop", "<!--#for var=\"two\"-->(<>)<!--#endfor-->", "(<>)(<>)", 2},
        {"if true", "<!--#if var=\"t\"-->yes<!--#else-->no<!--#endif-->", "yes", 2},
        {"if false", "<!--#if var=\"f\"-->yes<!--#else-->no<!--#endif-->", "no", 2},
        {"if empty text", "<!--#if var=\"blank\"-->yes<!--#else-->no<!--#endif-->", "no", 2},
        {"if leading number", "<!--#if var=\"num\"-->yes<!--#endif-->", "yes", 2},
        {"if false without else", "a<!--#if var=\"f\"-->yes<!--#endif-->b", "ab", 2},
        {"if unknown variable", "<!--#if var=\"nope\"-->yes<!--#else-->no<!--#endif-->",
         error_at(1, 21) + "yesno", 2},
        {"if empty array", "<!--#if var=\"empty\"-->y<!--#endif-->", error_at(1, 22) + "y", 2},
        {"for unknown variable", "<!--#for var=\"nope\"-->x<!--#endfor-->",
         error_at(1, 22) + "x", 2},
        {"if inside a loop",
         "<!--#for var=\"names\"--><!--#if var=\"flags\"--><!--#echo var=\"names\"-->"
         "<!--#endif--><!--#endfor-->",
         "ac", 2},
        {"stray endif", "a<!--#endif-->b", "a<!--#endif-->" + error_at(1, 14) + "b", 2},
        {"stray endfor", "a<!--#endfor-->b", "a<!--#endfor-->" + error_at(1, 15) + "b", 2},
        {"stray else", "a<!--#else-->b", "a<!--#else-->b", 2},
        {"error inside a block counts from the block",
         "<!--#for var=\"one\"-->ab<!--#endif--><!--#endfor-->",
         error_at(1, 36) + "ab<!--#endif-->" + error_at(1, 15), 2},
        {"ends inside an open for",
         "a<!--#for var=\"names\"-->x<!--#echo var=\"names\"-->tail", "atail", 3},
        {"ends inside an open if", "a<!--#if var=\"t\"-->x", "ax", 3},
        {"if and for crossed",
         "<!--#if var=\"t\"-->a<!--#for var=\"names\"-->b<!--#endif-->c<!--#endfor-->d", "d", 2},
    };
    // An echo in a loop takes the loop index modulo its own array's size: in the parallel-array
    // case, index 2 gives c, then x (size 1), then p (2 mod 2 = 0). Nested loops use the inner
    // index, so outer shows A, B, A.
    const kkhash_array store = sample_store();
    for (const template_case& c : cases) {
        // Pieces of 0 (whole), 1 and 5 bytes split directives across feeds, and the split must not
        // change the output or the result.
        for (size_t piece : {0, 1, 5}) {
            kki_run r = run(c.tpl, store, piece);
            EXPECT_EQ(r.output, c.output) << c.name << ", pieces of " << piece;
            EXPECT_EQ(r.result, c.result) << c.name << ", pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace brevano
