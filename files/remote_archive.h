#pragma once

// An archive on a web server, listed without downloading it whole: a zip by
// its end records and directory, fetched by range; a tar as a stream.

#include <cstdint>
#include <memory>
#include <string>

#include "files/stream_decoder.h"

namespace brevano {

class kkfile_tree;

// Empties tree and fills it with the entries of the zip at url (http or
// https), as read_zip does for a file. Answers the empty text, or the cause
// (a server that does not take Range requests is refused, not read whole).
// bytes_fetched counts the archive's bytes that came.
std::string read_remote_zip(const std::string& url, kkfile_tree& tree, std::uint64_t& bytes_fetched);

// Empties tree and fills it with the members of the tar at url, compressed
// (decoded by decoder, null when this build has none) or not, read once as
// it comes. Answers the empty text, or the cause.
std::string read_remote_tar(const std::string& url, kkfile_tree& tree, std::unique_ptr<stream_decoder> decoder,
                            bool compressed);

// The end of a zip that holds its end records whatever its comment: the
// 22-byte end record, a comment of up to 65,535 bytes, and the 20-byte
// zip64 locator and 56-byte zip64 end record before it.
constexpr std::uint64_t zip_tail_size = 22 + 65535 + 20 + 56;

}  // namespace brevano
