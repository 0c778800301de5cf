#include "listing/buffered_output.h"

#include "listing_fixture.h"

namespace brevano::test {
namespace {

TEST(BufferedOutput, WritesEveryChunkInOrderAcrossTheBufferSize) {
    temp_folder tmp;
    std::string file = tmp / "out.txt";
    std::string expected;
    {
        file_handle h = open_file(kkval(file.c_str()), kkval("w"));
        ASSERT_NE(h, invalid_file_handle);
        buffered_output out(h);
        // small chunks that cross the buffer's end, an empty one, and one
        // larger than the whole buffer
        for (int i = 0; i < 20000; ++i) {
            std::string piece = std::to_string(i) + ";";
            kkval chunk(piece.c_str());
            out.write(chunk);
            expected += piece;
        }
        kkval empty("");
        out.write(empty);
        std::string big(200000, 'b');
        kkval chunk(big.c_str());
        out.write(chunk);
        expected += big;
        kkval tail("end");
        out.write(tail);
        expected += "end";
        out.flush();
        close_file(h);
    }
    EXPECT_EQ(read_text(file), expected);
}

}  // namespace
}  // namespace brevano::test
