#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/kkhash_array.h"
#include "template/parsed_template.h"
#include "template/run_template.h"
#include "tests/template/store_values.h"

namespace brevano {
namespace {

// Two stores with the same names and other values, as two folders give.
kkhash_array first_store() {
    kkhash_array s;
    set_var(s, "names", {"a", "b", "c"});
    set_var(s, "flags", {"1", "0", "2"});
    set_var(s, "inner", {"1", "2"});
    set_var(s, "t", {"1"});
    set_var(s, "empty", {});
    return s;
}
kkhash_array second_store() {
    kkhash_array s;
    set_var(s, "names", {"x"});
    set_var(s, "flags", {"0"});
    set_var(s, "inner", {});
    set_var(s, "t", {"0"});
    set_var(s, "empty", {"now full"});
    return s;
}

// A reader of tpl in pieces of at most piece bytes.
template_reader reader_of(const std::string& tpl, std::size_t piece) {
    auto at = std::make_shared<std::size_t>(0);
    return [tpl, piece, at](kkval& out, int32_t max_bytes) {
        const std::string part = tpl.substr(*at, std::min(piece, static_cast<std::size_t>(max_bytes)));
        *at += part.size();
        out.bytes().set_length(0);
        out.bytes().append(part.data(), static_cast<int>(part.size()));
        return static_cast<int32_t>(part.size());
    };
}

struct outcome {
    std::string output;
    int result;
};

outcome run_as_read(const std::string& tpl, const kkhash_array& store) {
    const store_variables variables(store);
    outcome o;
    o.result = run_template_copying(variables, reader_of(tpl, 7),
                                    [&o](const kkval& chunk) { o.output.append(chunk.text(), chunk.length()); });
    return o;
}

outcome run_parsed(const parsed_template& parsed, const kkhash_array& store) {
    const store_variables variables(store);
    outcome o;
    o.result = parsed.run(variables, [&o](const kkval& chunk) { o.output.append(chunk.text(), chunk.length()); });
    return o;
}

// A template read once gives, run after run, what reading it again for
// every run gives: text, loops, conditions, errors with their positions,
// stray and crossed directives, a template that ends inside a block.
TEST(ParsedTemplate, EveryRunGivesWhatARunAsReadGives) {
    const char* const cases[] = {
        "plain <b>text</b> only",
        "[<!--#echo var=\"names\"-->]<!--#echo var=\"nope\"-->",
        "<ul><!--#for var=\"names\"--><li><!--#echo var=\"names\"--></li><!--#endfor--></ul>\n",
        "<!--#for var=\"names\"-->(<!--#for var=\"inner\"--><!--#echo var=\"inner\"-->"
        "<!--#echo var=\"names\"--><!--#endfor-->)<!--#endfor-->",
        "<!--#for var=\"names\"--><!--#if var=\"flags\"--><!--#echo var=\"names\"-->"
        "<!--#else-->-<!--#endif--><!--#endfor-->",
        "<!--#if var=\"t\"-->yes<!--#else-->no<!--#endif-->",
        "line\n<!--#if var=\"nope\"-->y<!--#endif-->\n<!--#for var=\"empty\"-->e<!--#endfor-->",
        "a<!--#endif-->b\n  <!--#endfor-->c<!--#else-->",
        "<!--#for var=\"names\"-->\nab<!--#endif--><!--#endfor-->",
        "<!--#if var=\"t\"-->a<!--#for var=\"names\"-->b<!--#endif-->c<!--#endfor-->d",
        "a<!--#for var=\"names\"-->x<!--#echo var=\"names\"-->tail",
        "a<!--#if var=\"t\"-->x",
        "x<>y<!>z<!--> a<!--#echo var=\"names\"",
    };
    const kkhash_array first = first_store();
    const kkhash_array second = second_store();
    for (const char* tpl : cases) {
        parsed_template parsed;
        ASSERT_TRUE(parsed.read(reader_of(tpl, 5))) << tpl;
        for (const kkhash_array* store : {&first, &second, &first}) {
            const outcome expected = run_as_read(tpl, *store);
            const outcome got = run_parsed(parsed, *store);
            EXPECT_EQ(got.output, expected.output) << tpl;
            EXPECT_EQ(got.result, expected.result) << tpl;
        }
    }
}

// Templates that only a run as they are read gives exactly are refused, so
// that the caller reads them for every run.
TEST(ParsedTemplate, RefusesWhatOnlyARunAsReadGives) {
    parsed_template parsed;
    const std::string long_text = "<p>" + std::string(3u << 20, 'x') + "</p>";
    EXPECT_FALSE(parsed.read(reader_of(long_text, template_piece_bytes)));
    EXPECT_FALSE(parsed.ready());

    int calls = 0;
    EXPECT_FALSE(parsed.read([&calls](kkval& piece, int32_t) {
        piece = "text<!--#echo var=\"names\"-->";
        return ++calls == 1 ? piece.length() : -1;
    }));
    EXPECT_TRUE(parsed.read(reader_of("ok", 5)));
    EXPECT_TRUE(parsed.ready());
}

}  // namespace
}  // namespace brevano
