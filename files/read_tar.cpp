#include "files/read_tar.h"

#include "core/kkval.h"
#include "files/file_io.h"
#include "files/file_tree.h"
#include "files/tar_header.h"
#include "files/tar_scanner.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace brevano {

namespace {

// Read through a buffer of many blocks; the scanner still sees one at a time.
constexpr int read_size = 128 * tar_block_size;

// The folders the archive stores, dated by their own headers.
using dated_folders = std::unordered_set<const kkfile_node*>;

void attach_member(kkfile_tree& tree, const tar_member& m, dated_folders& dated) {
    auto* node = new kkfile_node;
    node->name = m.name.c_str();
    node->is_folder = m.is_folder ? 1 : 0;
    node->size = m.size;
    node->time = m.time;
    node->valid = m.valid ? 1 : 0;
    if (node->is_folder) dated.insert(node);
    attach_by_path(tree, node);
}

// Member data is not needed for a listing: beyond this many blocks it is
// passed over with a seek, as far as the file holds whole blocks of it.
constexpr std::uint64_t min_blocks_to_pass = 128;

void pass_member_data(tar_scanner& scanner, file_handle h) {
    std::uint64_t blocks = scanner.blocks_to_pass();
    if (blocks < min_blocks_to_pass) return;
    std::int64_t position = seek(h, 0, seek_origin::current);
    std::int64_t size = file_size(h);
    if (position < 0 || size < position) return;
    blocks = std::min(blocks, static_cast<std::uint64_t>(size - position) / tar_block_size);
    if (blocks > 0 &&
        seek(h, static_cast<std::int64_t>(blocks * tar_block_size), seek_origin::current) >= 0)
        scanner.pass_blocks(blocks);
}

enum class outcome { going_on, done, failed };

// Hands length bytes to the scanner a block at a time (the last one may be
// short) and attaches each member it reports.
outcome scan_blocks(tar_scanner& scanner, kkfile_tree& tree, dated_folders& dated,
                    const char* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length; at += tar_block_size) {
        auto* block = reinterpret_cast<const unsigned char*>(bytes + at);
        switch (scanner.take(block, std::min(tar_block_size, length - at))) {
        case tar_scanner::step::member:
            attach_member(tree, scanner.member(), dated);
            break;
        case tar_scanner::step::end:
            return outcome::done;
        case tar_scanner::step::short_block:
            return outcome::failed;
        case tar_scanner::step::more:
            break;
        }
    }
    return outcome::going_on;
}

}  // namespace

bool read_tar(const kkval& path, kkfile_tree& tree) {
    tree.clear();
    file_handle h = open_file(path, "r");
    if (h == invalid_file_handle) return false;

    tar_scanner scanner;
    dated_folders dated;
    kkval chunk;
    std::string partial;  // a block split between two reads
    outcome state = outcome::going_on;
    while (state == outcome::going_on) {
        int n = read_bytes(chunk, read_size, h);
        if (n <= 0) {
            // the end of the file, or a read error: whatever is left over is
            // the archive's last, short, piece
            bool at_end = n == 0 || n == -1;
            state = scan_blocks(scanner, tree, dated, partial.data(), partial.size());
            if (state == outcome::going_on)
                state = at_end && scanner.at_member_boundary() ? outcome::done : outcome::failed;
            break;
        }
        const char* bytes = chunk.bytes().data();
        std::size_t length = static_cast<std::size_t>(n);
        if (!partial.empty()) {
            std::size_t fill = std::min(tar_block_size - partial.size(), length);
            partial.append(bytes, fill);
            bytes += fill;
            length -= fill;
            if (partial.size() < tar_block_size) continue;
            state = scan_blocks(scanner, tree, dated, partial.data(), partial.size());
            partial.clear();
            if (state != outcome::going_on) break;
        }
        std::size_t whole = length - length % tar_block_size;
        state = scan_blocks(scanner, tree, dated, bytes, whole);
        partial.assign(bytes + whole, length - whole);
        if (state == outcome::going_on && partial.empty()) pass_member_data(scanner, h);
    }
    close_file(h);
    date_folders_by_contents(tree, dated);
    return state == outcome::done;
}

}  // namespace brevano
