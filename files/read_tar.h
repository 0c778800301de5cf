#pragma once

#include <cstdint>
#include <memory>

namespace brevano {

class kkval;
class kkfile_tree;

// Results of read_tar.
enum tar_result : int {
    tar_read = 0,        // the members are in the tree
    tar_not_tar = 1,     // the file cannot be opened, ends inside a header or a member's data,
                         // or has a header whose checksum does not match
    tar_unreadable = 2,  // a read of the file failed
};
// Empties tree and fills it with the members of the tar file at path, each
// under the folders its path names (made where the archive stores none, and
// one node for a folder however often it is named; see attach_member). On
// failure the members read until then stay in the tree.
[[nodiscard]] tar_result read_tar(const kkval& path, kkfile_tree& tree);

// What a compressed tar's data did wrong, for a report.
struct decode_problem {
    std::uint64_t offset = 0;         // damaged: the byte of the file where that showed
    std::uint64_t memory_needed = 0;  // memory limit: what the data asked for; 0 when it does not tell
};

// Results of read_tar_gz.
enum tar_gz_result : int {
    tar_gz_read = 0,      // the members are in the tree
    tar_gz_not_tar = 1,   // the data ends inside a header or a member's data, or a header is damaged
    tar_gz_not_gzip = 2,  // not gzip data, or the file cannot be opened
    tar_gz_unreadable = 3,  // a read of the file failed
    tar_gz_damaged = 4,   // gzip data that is damaged or cut short after it gave some of the tar
};
// As read_tar for a gzip-compressed tar, decompressed as it is read: no
// copy of the tar is ever made. Compressed data that is damaged or cut short
// anywhere, up to the check and length of its last member, fails the read
// (tar_gz_damaged, and problem says where): what came before it cannot be
// trusted to be whole.
int read_tar_gz(const kkval& path, kkfile_tree& tree, decode_problem* problem = nullptr);

class stream_decoder;

// Results of read_compressed_tar.
enum compressed_tar_result : int {
    compressed_tar_read = 0,         // the members are in the tree
    compressed_tar_not_tar = 1,      // the data ends inside a header or a member's data, or a header is damaged
    compressed_tar_not_packed = 2,   // not data of the decoder's format, or the file cannot be opened
    compressed_tar_unreadable = 3,   // a read of the file failed
    compressed_tar_unavailable = 4,  // this build has no decoder for the format (null decoder)
    compressed_tar_damaged = 5,      // data damaged or cut short after it gave some of the tar
    compressed_tar_memory_limit = 6,  // the data asks for more memory than the decoder's limit
};
// As read_tar_gz for a tar in another compression, decompressed by decoder
// (with the memory limit it was given) as it is read. The data is decoded
// to its end, past the tar's end, so that every check of the format counts.
[[nodiscard]] compressed_tar_result read_compressed_tar(const kkval& path, kkfile_tree& tree,
                                                        std::unique_ptr<stream_decoder> decoder,
                                                        decode_problem* problem = nullptr);

}  // namespace brevano
