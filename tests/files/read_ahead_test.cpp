#include "files/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace brevano {
namespace {

// A source that gives text in pieces of at most step bytes and then final.
struct text_source {
    std::string text;
    int step;
    int final;
    std::size_t at = 0;
    int calls_after_end = 0;
    bool ended = false;
    int operator()(char* buffer, int n) {
        if (ended) ++calls_after_end;
        if (at == text.size()) {
            ended = true;
            return final;
        }
        const std::size_t give = std::min({static_cast<std::size_t>(n), static_cast<std::size_t>(step), text.size() - at});
        std::copy_n(text.data() + at, give, buffer);
        at += give;
        return static_cast<int>(give);
    }
};

std::string all_of(read_ahead& ahead, int ask, int& final) {
    std::string got;
    std::string buffer(static_cast<std::size_t>(ask), '\0');
    for (;;) {
        const int n = ahead.read(&buffer[0], ask);
        if (n <= 0) {
            final = n;
            return got;
        }
        got.append(buffer, 0, static_cast<std::size_t>(n));
    }
}

TEST(read_ahead, gives_the_sources_bytes_in_order_then_its_final_result) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 23);
    struct {
        int step, piece, ask, final;
    } cases[] = {
        {7, 64, 5, 0},          // pieces longer than what the caller asks
        {1000, 16, 4096, -9},   // a read error after good bytes
        {4096, 4096, 4096, -1},
        {100000, 3, 1, 0},      // the caller takes a byte at a time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        text_source source{text, c.step, c.final};
        read_ahead ahead(std::ref(source), c.piece, 3);
        int final = 1;
        EXPECT_EQ(all_of(ahead, c.ask, final), text);
        EXPECT_EQ(final, c.final);
        // the final result again, without calling the source again
        char byte;
        EXPECT_EQ(ahead.read(&byte, 1), c.final);
        EXPECT_EQ(source.calls_after_end, 0);
    }
}

TEST(read_ahead, an_empty_source_gives_its_final_result_at_once) {
    text_source source{"", 10, -2};
    read_ahead ahead(std::ref(source));
    char buffer[8];
    EXPECT_EQ(ahead.read(buffer, sizeof buffer), -2);
}

TEST(read_ahead, a_caller_that_stops_early_is_not_kept_waiting) {
    // An endless source: the reading thread waits for room and must still
    // stop when the caller is done.
    auto endless = [](char* buffer, int n) {
        std::fill_n(buffer, n, 'x');
        return n;
    };
    for (int run = 0; run < 20; ++run) {
        read_ahead ahead(endless, 16, 2);
        char buffer[10];
        EXPECT_EQ(ahead.read(buffer, sizeof buffer), 10);
    }
}

}  // namespace
}  // namespace brevano
