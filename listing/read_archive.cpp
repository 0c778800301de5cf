#include "listing/read_archive.h"

#include "files/snapshot_tree.h"
#include "listing/listing_snapshot.h"

#include <memory>

#include "files/archive_kind.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "files/stream_decoder.h"
#include "platform/library_file_access.h"

namespace brevano {

namespace {

// The build's outcome of reading an archive: its code for what the reader
// answered, with the reader's path and cause.
build_outcome outcome_of(const source_status& status, build_result not_packed) {
    build_outcome outcome;
    outcome.path = status.path;
    outcome.system_error = status.system_error;
    outcome.damaged_at = status.damaged_at;
    outcome.memory_needed = status.memory_needed;
    switch (status.code) {
    case source_code::read: outcome.code = build_ok; break;
    case source_code::not_tar:
    case source_code::folder_unreadable: outcome.code = build_source_unreadable; break;
    case source_code::not_packed: outcome.code = not_packed; break;
    case source_code::unreadable: outcome.code = build_archive_unreadable; break;
    case source_code::damaged: outcome.code = build_archive_damaged; break;
    case source_code::memory_limit: outcome.code = build_decoder_memory; break;
    case source_code::unavailable: outcome.code = build_kind_unavailable; break;
    case source_code::not_zip:
    case source_code::zip_damaged: outcome.code = build_zip_failed; break;
    }
    return outcome;
}

// Reads a compressed tar into the tree, its decoder taking at most the
// memory the build allows. Data not of the decoder's kind is reported as
// not_packed.
build_outcome read_packed_tar(const kkval& path, kkfile_tree& tree, std::unique_ptr<stream_decoder> decoder,
                              const listing_parameters& p, build_result not_packed, member_digests* digests) {
    if (decoder) decoder->limit_memory(p.decoder_memory_limit);
    return outcome_of(read_compressed_tar(path, tree, std::move(decoder), digests), not_packed);
}

}  // namespace

// Followed in preorder without a stack: down to a first child, up to an
// ancestor.
bool nested_deeper_than(const kkfile_tree& tree, int levels) {
    int depth = 0;
    for (const kkfile_node* n = tree.first(); n;) {
        if (n->first_child()) {
            n = n->first_child();
            if (++depth > levels) return true;
            continue;
        }
        while (n && !n->next()) {
            n = n->parent();
            --depth;
        }
        if (n) n = n->next();
    }
    return false;
}

// The file itself is opened under its own name, which a case-sensitive file
// system needs.
build_outcome read_archive(const kkval& path, kkfile_tree& tree, const listing_parameters& p,
                           member_digests* digests, stored_digests* stored) {
    build_outcome outcome;
    switch (archive_kind_of(path)) {
    case archive_kind::zip: outcome = outcome_of(read_zip(path, tree, digests), build_zip_failed); break;
    case archive_kind::tar_gz:
        outcome = read_packed_tar(path, tree, make_gzip_decoder(), p, build_gunzip_failed, digests);
        break;
    case archive_kind::tar: outcome = outcome_of(read_tar(path, tree, digests), build_source_unreadable); break;
    case archive_kind::tar_bzip2:
        outcome = read_packed_tar(path, tree, make_bzip2_decoder(), p, build_decompress_failed, digests);
        break;
    case archive_kind::tar_xz:
        outcome = read_packed_tar(path, tree, make_xz_decoder(), p, build_decompress_failed, digests);
        break;
    case archive_kind::tar_zstd:
        outcome = read_packed_tar(path, tree, make_zstd_decoder(), p, build_decompress_failed, digests);
        break;
    case archive_kind::snapshot: {
        std::string reason;
        const snapshot_failure failure = read_snapshot_tree(path.text(), tree, reason, stored);
        if (failure != snapshot_failure::none) {
            outcome.code = snapshot_result(failure);
            outcome.path = native_file_name(path.text());
            outcome.system_error = reason;
            return outcome;
        }
        break;
    }
    case archive_kind::unknown:
        outcome.code = path.rfind(".") < 0 ? build_no_extension : build_unknown_extension;
        outcome.path = native_file_name(path.text());
        return outcome;
    }
    if (outcome.ok() && nested_deeper_than(tree, archive_depth_limit)) outcome.code = build_archive_too_deep;
    return outcome;
}

}  // namespace brevano
