#include "files/read_tar.h"

#include "core/kkval.h"
#include "files/archive_member.h"
#include "files/file_io.h"
#include "platform/access_failure.h"
#include "platform/library_file_access.h"
#include "files/file_tree.h"
#include "files/member_digests.h"
#include "files/read_ahead.h"
#include "files/tar_header.h"
#include "files/tar_scanner.h"
#include "files/stream_decoder.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace brevano {

namespace {

// Read through a buffer of many blocks; the scanner still sees one at a time.
constexpr int read_size = 128 * tar_block_size;

// Attaches the member the scanner reported and, with digests asked, starts
// its digest (or marks it) as its data begins.
void attach_tar_member(kkfile_tree& tree, const tar_scanner& scanner, dated_folders& dated, member_digests* digests) {
    const tar_member& m = scanner.member();
    const kkfile_node* node =
        m.name.empty() ? nullptr : attach_member(tree, {m.name, m.is_folder, m.size, m.time}, dated);
    if (!digests || m.is_folder) return;
    switch (m.stored) {
    case tar_member::content::data:
        // a member that names nothing below the top is still read through
        digests->start(node);
        if (!scanner.member_data_follows()) digests->finish();
        break;
    case tar_member::content::sparse:
        if (node) digests->mark(node, digest_outcome::sparse);
        break;
    case tar_member::content::none:
        if (node) digests->mark(node, digest_outcome::no_data);
        break;
    }
}

// Feeds the member data the scanner just consumed to its digest.
void hash_member_data(const tar_scanner& scanner, member_digests& digests) {
    const tar_scanner::data_piece& piece = scanner.member_data();
    if (piece.length > 0) digests.add(piece.bytes, piece.length);
    if (piece.last) digests.finish();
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
outcome scan_blocks(tar_scanner& scanner, kkfile_tree& tree, dated_folders& dated, member_digests* digests,
                    const char* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length; at += tar_block_size) {
        auto* block = reinterpret_cast<const unsigned char*>(bytes + at);
        switch (scanner.take(block, std::min(tar_block_size, length - at))) {
        case tar_scanner::step::member:
            attach_tar_member(tree, scanner, dated, digests);
            break;
        case tar_scanner::step::end:
            return outcome::done;
        case tar_scanner::step::short_block:
        case tar_scanner::step::damaged:
            if (digests) digests->cut_short();
            return outcome::failed;
        case tar_scanner::step::more:
            if (digests) hash_member_data(scanner, *digests);
            break;
        }
    }
    return outcome::going_on;
}

// Reads up to n bytes into buffer: the number read, 0 at the end of the
// data, read_failed for a read error.
using byte_reader = std::function<int(char* buffer, int n)>;
// Passes over the whole blocks of member data the scanner allows, where the
// source can skip cheaply (a file can seek); may do nothing.
using data_passer = std::function<void(tar_scanner& scanner)>;

// The archive from a source of bytes: done, failed (cut short), or a read
// error.
outcome read_tar_stream(const byte_reader& read, const data_passer& pass, kkfile_tree& tree,
                        dated_folders& dated, member_digests* digests, bool& read_error) {
    tar_scanner scanner;
    std::string chunk(read_size, '\0');
    std::string partial;  // a block split between two reads
    outcome state = outcome::going_on;
    read_error = false;
    while (state == outcome::going_on) {
        int n = read(&chunk[0], read_size);
        if (n <= 0) {
            // the end of the data, or a read error: whatever is left over is
            // the archive's last, short, piece
            read_error = n == read_failed;
            state = scan_blocks(scanner, tree, dated, digests, partial.data(), partial.size());
            if (state == outcome::going_on)
                state = !read_error && scanner.at_member_boundary() ? outcome::done : outcome::failed;
            break;
        }
        const char* bytes = chunk.data();
        std::size_t length = static_cast<std::size_t>(n);
        if (!partial.empty()) {
            std::size_t fill = std::min(tar_block_size - partial.size(), length);
            partial.append(bytes, fill);
            bytes += fill;
            length -= fill;
            if (partial.size() < tar_block_size) continue;
            state = scan_blocks(scanner, tree, dated, digests, partial.data(), partial.size());
            partial.clear();
            if (state != outcome::going_on) break;
        }
        std::size_t whole = length - length % tar_block_size;
        state = scan_blocks(scanner, tree, dated, digests, bytes, whole);
        partial.assign(bytes + whole, length - whole);
        if (state == outcome::going_on && partial.empty() && pass) pass(scanner);
    }
    // data that ended inside a member leaves that member without its whole
    // content
    if (digests) digests->cut_short();
    return state;
}

// How a decompressing source ended, besides giving all its bytes.
enum class packed_failure { none, read_error, not_packed, damaged, memory_limit };

}  // namespace

source_status read_tar(const kkval& path, kkfile_tree& tree, member_digests* digests) {
    tree.clear();
    file_handle h = open_file(path, "r");
    if (h == invalid_file_handle) return file_source_failure(path, source_code::not_tar);
    bool read_error;
    dated_folders dated;
    // the members' data is passed over unless their digests are taken
    const data_passer pass = [h](tar_scanner& scanner) { pass_member_data(scanner, h); };
    outcome state = read_tar_stream([h](char* buffer, int n) { return read_bytes(h, buffer, n); },
                                    digests ? nullptr : pass, tree, dated, digests, read_error);
    close_file(h);
    date_folders_by_contents(tree, dated);
    if (read_error) return file_source_failure(path, source_code::unreadable);
    if (state != outcome::done) return file_source_failure(path, source_code::not_tar);
    source_status status;
    status.path = native_file_name(path.text());
    return status;
}

source_code read_tar_from(const tar_byte_source& read, kkfile_tree& tree) {
    tree.clear();
    bool read_error;
    dated_folders dated;
    outcome state = read_tar_stream(read, nullptr, tree, dated, nullptr, read_error);
    date_folders_by_contents(tree, dated);
    return read_error ? source_code::unreadable : state != outcome::done ? source_code::not_tar : source_code::read;
}

source_status read_compressed_tar(const kkval& path, kkfile_tree& tree, std::unique_ptr<stream_decoder> decoder,
                                  member_digests* digests) {
    tree.clear();
    source_status status;
    status.path = native_file_name(path.text());
    if (!decoder) {
        status.code = source_code::unavailable;
        return status;
    }
    file_handle h = open_file(path, "r");
    if (h == invalid_file_handle) return file_source_failure(path, source_code::not_packed);
    std::string read_cause;  // the system's words, taken on the thread that read
    status = read_compressed_tar_from(
        [&](char* buffer, int n) {
            const int got = read_bytes(h, buffer, n);
            if (got == read_failed) read_cause = file_read_failure(status.path);
            return got;
        },
        tree, std::move(decoder), digests);
    close_file(h);
    status.path = native_file_name(path.text());
    if (status.code == source_code::unreadable) status.system_error = read_cause;
    if (status.code == source_code::not_packed || status.code == source_code::not_tar)
        return file_source_failure(path, status.code);
    return status;
}

source_status read_compressed_tar_from(const tar_byte_source& read_input, kkfile_tree& tree,
                                       std::unique_ptr<stream_decoder> decoder, member_digests* digests) {
    tree.clear();
    source_status status;
    if (!decoder) {
        status.code = source_code::unavailable;
        return status;
    }
    std::string input(1 << 16, '\0');
    std::size_t in_at = 0, in_end = 0;
    std::uint64_t decoded_from = 0;  // bytes of the file the decoder took
    bool file_ended = false, data_ended = false, produced = false;
    // Set on the second thread before its final result, read here after
    // the read ahead handed that result over.
    packed_failure failure = packed_failure::none;
    // Decodes on the second thread: what it finds out travels in its
    // results, so that only what the tar reader took counts.
    auto decode = [&](char* buffer, int n) {
        std::size_t given = 0;
        while (given == 0 && !data_ended) {
            if (in_at == in_end && !file_ended) {
                const int got = read_input(&input[0], static_cast<int>(input.size()));
                if (got == read_failed) {
                    failure = packed_failure::read_error;
                    return read_failed;
                }
                file_ended = got == 0;
                in_at = 0;
                in_end = static_cast<std::size_t>(got);
            }
            std::size_t used = 0;
            const auto decoded = decoder->decode(input.data() + in_at, in_end - in_at, used, buffer,
                                                 static_cast<std::size_t>(n), given);
            in_at += used;
            decoded_from += used;
            // A decoder that takes nothing and gives nothing is stuck: on
            // data it cannot go on with, or on a file that ended before its
            // data did.
            const bool stuck = used == 0 && given == 0 && (file_ended || in_at < in_end);
            if (decoded == stream_decoder::status::going_on && !stuck) continue;
            data_ended = true;
            if (decoded == stream_decoder::status::memory_limit) {
                failure = packed_failure::memory_limit;
            } else if (decoded != stream_decoder::status::end) {
                // Data that never made sense is not of this kind at all;
                // damage after it gave some of the tar fails the whole read,
                // since the tar reader cannot tell what the damage changed.
                failure = produced || given > 0 ? packed_failure::damaged : packed_failure::not_packed;
            }
        }
        produced = produced || given > 0;
        // every end but a read error is the end of the data to the tar reader
        return given > 0 ? static_cast<int>(given) : failure == packed_failure::read_error ? read_failed : 0;
    };
    bool read_error;
    dated_folders dated;
    outcome state;
    {
        read_ahead ahead(decode);
        auto read = [&](char* buffer, int n) { return ahead.read(buffer, n); };
        state = read_tar_stream(read, nullptr, tree, dated, digests, read_error);
        // What follows where the tar reader stopped (the tar's end, or a
        // header that makes no sense) is decoded too, up to the format's own
        // checks at the end of its data: damage is what a bad header may be.
        std::string rest(read_size, '\0');
        if (failure == packed_failure::none)
            while (read(&rest[0], read_size) > 0) {
            }
    }
    date_folders_by_contents(tree, dated);
    switch (failure) {
    case packed_failure::read_error:
        status.code = source_code::unreadable;
        return status;
    case packed_failure::not_packed:
        status.code = source_code::not_packed;
        return status;
    case packed_failure::memory_limit:
        status.code = source_code::memory_limit;
        status.memory_needed = decoder->memory_needed();
        return status;
    case packed_failure::damaged:
        status.code = source_code::damaged;
        status.damaged_at = decoded_from;
        return status;
    case packed_failure::none: break;
    }
    if (state != outcome::done) status.code = source_code::not_tar;
    return status;
}

}  // namespace brevano
