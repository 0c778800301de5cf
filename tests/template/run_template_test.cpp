#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kkhash_array.h"
#include "template/run_template.h"

namespace brevano {
namespace {

// Output is written while the template is still being read: a loop in the
// first piece reaches the writer before the second piece is asked for.
TEST(RunTemplate, WritesOutputAsSoonAsItIsMade) {
    kkhash_array store;
    for (const char* name : {"a", "b", "c"}) store.add(kkval("names"), kkval(name));
    const std::string tpl = "<ul><!--#for var=\"names\"--><li><!--#echo var=\"names\"--></li><!--#endfor-->" +
                            std::string(3 * template_piece_bytes, ' ') + "</ul>";
    size_t at = 0;
    std::string written;
    std::vector<size_t> written_before_read;
    int result = run_template(
        store,
        [&](kkval& piece, int32_t max_bytes) {
            EXPECT_EQ(max_bytes, 8092);
            written_before_read.push_back(written.size());
            const std::string part = tpl.substr(at, static_cast<size_t>(max_bytes));
            at += part.size();
            piece = part.c_str();
            return static_cast<int32_t>(part.size());
        },
        [&](kkval& chunk) { written.append(chunk.text(), chunk.length()); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(written, "<ul><li>a</li><li>b</li><li>c</li>" + std::string(3 * template_piece_bytes, ' ') + "</ul>");
    ASSERT_GE(written_before_read.size(), 2u);
    EXPECT_GT(written_before_read[1], 0u);
}

}  // namespace
}  // namespace brevano
