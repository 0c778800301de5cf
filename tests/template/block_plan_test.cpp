// Blocks that run from a plan (plainly nested, every variable known) must
// write what the interpreter's runners write for them; blocks that cannot be
// planned are run as before. The cases sit at the edge between the two.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/kkhash_array.h"
#include "template/run_template.h"
#include "tests/template/store_values.h"

namespace brevano {
namespace {

// Runs tpl over a fixed store and returns everything the writer received; the reader serves the
// whole template on its first call and 0 bytes after that, which ends the input.
std::string run(const std::string& tpl) {
    kkhash_array store;
    set_var(store, "two", {"p", "q"});
    set_var(store, "names", {"a", "b", "c"});
    set_var(store, "flags", {"1", "0", "2"});
    // empty has no values, so an echo of it shows the directive itself and an if on it reports an
    // error.
    set_var(store, "empty", {});
    // t holds 1, a value that conditions take as true.
    set_var(store, "t", {"1"});
    bool served = false;
    std::string out;
    run_template(
        store,
        [&](kkval& piece, int32_t) {
            if (served) return 0;
            served = true;
            // The size returned is the whole template's, whatever limit the second argument
            // passes.
            piece = tpl.c_str();
            return static_cast<int32_t>(tpl.size());
        },
        [&out](kkval& chunk) { out.append(chunk.text(), chunk.length()); });
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The message the interpreter writes where a directive fails, at a line and column.
std::string error_at(int line, int column) {
    return "<b>Error occurred while processing KKI directive.</b> Line # " + std::to_string(line) +
           " Col # " + std::to_string(column);
}

TEST(BlockPlan, WritesWhatTheRunnersWrite) {
    const struct {
        const char* name;
        std::string tpl;
        std::string output;
    } cases[] = {
        {"every else switches",
         "<!--#for var=\"names\"--><!--#if var=\"flags\"-->a<!--#else-->b<!--#else-->c<!--#endif-->"
         "<!--#endfor-->",
         "acbac"},
        {"an else of a loop is text", "<!--#for var=\"two\"-->x<!--#else-->y<!--#endfor-->",
         "x<!--#else-->yx<!--#else-->y"},
        {"an echo of an empty variable shows itself",
         "<!--#for var=\"two\"--><!--#echo var=\"empty\"--><!--#echo var=\"two\"--><!--#endfor-->",
         "<!--#echo var=\"empty\"-->p<!--#echo var=\"empty\"-->q"},
        {"unknown directives and comments are text",
         "<!--#for var=\"two\"--><!--#include x--><!-- c --><><!--#endfor-->",
         "<!--#include x--><!-- c --><><!--#include x--><!-- c --><>"},
        {"a loop in a condition in a loop",
         "<!--#for var=\"two\"--><!--#if var=\"t\"--><!--#for var=\"names\"--><!--#echo var=\"names\"-->"
         "<!--#echo var=\"two\"--><!--#endfor--><!--#endif-->|<!--#endfor-->",
         "apbqcp|apbqcp|"},
        {"a loop over an empty variable", "<!--#for var=\"t\"-->[<!--#for var=\"empty\"-->x<!--#endfor-->]"
                                          "<!--#endfor-->",
         "[]"},
        // not planned: an error message at its place
        {"an if on an empty variable",
         "<!--#for var=\"two\"--><!--#if var=\"empty\"-->y<!--#endif--><!--#endfor-->",
         error_at(1, 22) + "y" + error_at(1, 22) + "y"},
        {"an unknown variable in a branch never taken",
         "<!--#for var=\"two\"--><!--#if var=\"t\"-->a<!--#else--><!--#for var=\"nope\"-->b<!--#endfor-->"
         "<!--#endif--><!--#endfor-->",
         "aa"},
    };
    // In the first case, flags 1, 0 and 2 give ac, b and ac, because each else flips which branch
    // is written. The if on empty gets column 22, the same column that if gets standing alone at
    // the template's start. The unknown variable in the branch never taken gives no error.
    for (const auto& c : cases) EXPECT_EQ(run(c.tpl), c.output) << c.name;
}

// Nesting beyond the plan's depth runs through the runners, with the same
// result as nesting within it.
TEST(BlockPlan, DeepNestingGivesTheSameOutputEitherWay) {
    // Every depth must give the same parentheses around p, then around q, for the two passes over
    // two.
    for (int depth : {10, 64, 65, 200}) {
        const std::string tpl = "<!--#for var=\"two\"-->" + repeat("<!--#if var=\"t\"-->(", depth) +
                                "<!--#echo var=\"two\"-->" + repeat(")<!--#endif-->", depth) + "<!--#endfor-->";
        // pass marks the echo with %; depth 2 gives ((%)), so the expected output is ((p))((q)).
        const std::string pass = repeat("(", depth) + "%" + repeat(")", depth);
        std::string expected = pass;
        expected.replace(expected.find('%'), 1, "p");
        std::string second = pass;
        second.replace(second.find('%'), 1, "q");
        EXPECT_EQ(run(tpl), expected + second) << depth;
    }
}

}  // namespace
}  // namespace brevano
