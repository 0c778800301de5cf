#pragma once

#include <cstdint>

#include "core/kkchar.h"
#include "markup/kkparser.h"

namespace brevano {

// Adds line and column counting to the byte reader: (line, column) names the
// last byte read, the column being the number of bytes read since the last
// line feed.
class kklexer : public kkparser {
public:
    int next_char() override;

    int32_t line() const { return line_; }
    int32_t column() const { return column_; }

protected:
    // Reads at once the bytes that follow in the current chunk up to the
    // first byte marked in stop (not included), appending them to sink when
    // one is given, and counts lines and columns as next_char would. Answers
    // the number of bytes read: 0 when the next byte is a stop byte or lies
    // beyond the current chunk, where next_char carries on. The parsers use
    // it to pass long stretches of plain bytes without a call per byte.
    int32_t read_run(const bool stop[256], kkchar* sink);

    int32_t line_ = 1;
    int32_t column_ = 0;
};

}  // namespace brevano
