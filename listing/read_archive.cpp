#include "listing/read_archive.h"

#include <memory>

#include "files/archive_kind.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "files/stream_decoder.h"

namespace brevano {

namespace {

// Reads a compressed tar into the tree, its decoder taking at most the
// memory the build allows.
build_result read_packed_tar(const kkval& path, kkfile_tree& tree, std::unique_ptr<stream_decoder> decoder,
                             const listing_parameters& p) {
    if (decoder) decoder->limit_memory(p.decoder_memory_limit);
    switch (read_compressed_tar(path, tree, std::move(decoder), p.archive_problem)) {
    case compressed_tar_read: return build_ok;
    case compressed_tar_not_tar: return build_source_unreadable;
    case compressed_tar_not_packed: return build_decompress_failed;
    case compressed_tar_unreadable: return build_archive_unreadable;
    case compressed_tar_damaged: return build_archive_damaged;
    case compressed_tar_memory_limit: return build_decoder_memory;
    default: return build_kind_unavailable;
    }
}

// Whether a node of the tree lies below more than levels folders, followed
// in preorder without a stack: down to a first child, up to an ancestor.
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

}  // namespace

// The file itself is opened under its own name, which a case-sensitive file
// system needs.
build_result read_archive(const kkval& path, kkfile_tree& tree, const listing_parameters& p) {
    build_result code = build_ok;
    switch (archive_kind_of(path)) {
    case archive_kind::zip:
        if (read_zip(path, tree) != zip_read) return build_zip_failed;
        break;
    case archive_kind::tar_gz: {
        const int result = read_tar_gz(path, tree, p.archive_problem);
        if (result == tar_gz_not_gzip) return build_gunzip_failed;
        if (result == tar_gz_unreadable) return build_archive_unreadable;
        if (result == tar_gz_damaged) return build_archive_damaged;
        if (result != tar_gz_read) return build_source_unreadable;
        break;
    }
    case archive_kind::tar: {
        const tar_result result = read_tar(path, tree);
        if (result == tar_unreadable) return build_archive_unreadable;
        if (result != tar_read) return build_source_unreadable;
        break;
    }
    case archive_kind::tar_bzip2: code = read_packed_tar(path, tree, make_bzip2_decoder(), p); break;
    case archive_kind::tar_xz: code = read_packed_tar(path, tree, make_xz_decoder(), p); break;
    case archive_kind::tar_zstd: code = read_packed_tar(path, tree, make_zstd_decoder(), p); break;
    case archive_kind::unknown:
        return path.rfind(".") < 0 ? build_no_extension : build_unknown_extension;
    }
    if (code == build_ok && nested_deeper_than(tree, archive_depth_limit)) return build_archive_too_deep;
    return code;
}

}  // namespace brevano
