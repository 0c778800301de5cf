#pragma once

namespace brevano {

class kkval;

// Decompresses the gzip file source into the file target (created or
// truncated), which then carries the times of source. False when target
// cannot be created, source is not gzip data, or a write fails. Data that
// stops early (a truncated or damaged stream) is not an error here: target
// holds what could be decompressed, and its reader judges it.
[[nodiscard]] bool gunzip_to_file(const kkval& source, const kkval& target);

}  // namespace brevano
