/*
 * Drives run_template with templates built to strain it: ten thousand nested ifs or loops, blocks
 * never closed, a directive never closed, fifty megabytes of plain text and a read that fails.
 * memory_template hands out a string in pieces no larger than each read allows, run gathers the
 * written text together with the result code, and each test checks both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/kkhash_array.h"
#include "template/run_template.h"

namespace brevano {
namespace {

// Serves a template held in memory piece by piece, as a file would.
class memory_template {
public:
    explicit memory_template(std::string text) : text_(std::move(text)) {}
    int32_t operator()(kkval& piece, int32_t max_bytes) {
        // at_ never passes the text's size, so n falls to 0 once everything is served, which ends
        // the input.
        const size_t n = std::min(text_.size() - at_, static_cast<size_t>(max_bytes));
        piece.bytes().assign(kkchar());
        piece.bytes().append(text_.data() + at_, static_cast<int>(n));
        at_ += n;
        return static_cast<int32_t>(n);
    }

private:
    std::string text_;
    size_t at_ = 0;
};

struct template_output {
    std::string text;
    int result;
};

template_output run(const std::string& tpl, const kkhash_array& store) {
    template_output out;
    memory_template source(tpl);
    // std::ref makes every read use this source and its position, not a copy.
    out.result = run_template(store, std::ref(source),
                              [&out](kkval& chunk) { out.text.append(chunk.text(), chunk.length()); });
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

kkhash_array one_element_store() {
    kkhash_array store;
    store.add(kkval("t"), kkval("1"));
    return store;
}

TEST(HostileTemplate, TenThousandNestedIfsEnd) {
    const int depth = 10000;
    const std::string tpl = repeat("<!--#if var=\"t\"-->(", depth) + "x" + repeat(")<!--#endif-->", depth);
    template_output out = run(tpl, one_element_store());
    // 2 is the result of a template that ends outside any block; 3, further down, is the result of
    // one that ends inside a block.
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.text, repeat("(", depth) + "x" + repeat(")", depth));
}

TEST(HostileTemplate, TenThousandNestedLoopsEnd) {
    const int depth = 10000;
    const std::string tpl = repeat("<!--#for var=\"t\"-->(", depth) + "<!--#echo var=\"t\"-->" +
                            repeat(")<!--#endfor-->", depth);
    template_output out = run(tpl, one_element_store());
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.text, repeat("(", depth) + "1" + repeat(")", depth));
}

TEST(HostileTemplate, NeverClosedBlocksAnswerThree) {
    template_output out = run(repeat("<!--#if var=\"t\"-->a", 10000), one_element_store());
    EXPECT_EQ(out.result, 3);
    EXPECT_EQ(out.text, "a") << "only the text after the last directive is output";
}

TEST(HostileTemplate, NeverClosedDirectiveIsOutputUnchanged) {
    // 3 << 20 makes the unfinished attribute 3 MiB of x, and the template must come back byte for
    // byte.
    const std::string tpl = "a<!--#echo var=\"" + std::string(3 << 20, 'x');
    template_output out = run(tpl, one_element_store());
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.text, tpl);
}

TEST(HostileTemplate, FiftyMegabytesOfTextPassThrough) {
    // 50u << 20 is 50 MiB, served as x bytes at whatever size each read allows.
    const size_t size = 50u << 20;
    kkhash_array store;
    size_t served = 0, written = 0, largest_chunk = 0;
    int result = run_template(
        store,
        [&served](kkval& piece, int32_t max_bytes) {
            const size_t n = std::min(size - served, static_cast<size_t>(max_bytes));
            piece.bytes().assign(kkchar());
            // The length is set first so that memset writes inside the piece's bytes.
            piece.bytes().set_length(static_cast<int>(n));
            if (n > 0) std::memset(piece.bytes().data(), 'x', n);
            served += n;
            return static_cast<int32_t>(n);
        },
        [&written, &largest_chunk](kkval& chunk) {
            written += chunk.length();
            largest_chunk = std::max(largest_chunk, static_cast<size_t>(chunk.length()));
        });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(written, size);
    // 2u << 20 is 2 MiB, the bound on any one chunk written.
    EXPECT_LT(largest_chunk, 2u << 20) << "long text is passed on, not held whole";
}

TEST(HostileTemplate, ReadErrorEndsTheRunWithWhatWasRead) {
    int calls = 0;
    std::string text;
    int result = run_template(
        one_element_store(),
        [&calls](kkval& piece, int32_t) {
            // The second call fails with -1, after the first call served the whole piece.
            if (++calls > 1) return -1;
            piece = "a<!--#echo var=\"t\"-->b";
            // 22 is the length of the piece's text; its echo of t still gives a1b.
            return 22;
        },
        [&text](kkval& chunk) { text.append(chunk.text(), chunk.length()); });
    EXPECT_EQ(result, template_read_failed);
    EXPECT_EQ(text, "a1b");
    EXPECT_EQ(calls, 2) << "no read after a failure";
}

}  // namespace
}  // namespace brevano
