#include "listing/read_remote.h"

#include "files/archive_kind.h"
#include "files/archive_member.h"
#include "files/remote_archive.h"
#include "files/s3_listing.h"
#include "files/stream_decoder.h"
#include "platform/http_library.h"

#include <memory>

namespace brevano {

namespace {

// rfind starting at position 0 can only match at the very start, so this is a prefix test that
// never scans the rest of the text.
bool starts_with(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

build_outcome failed(const std::string& source, const std::string& cause) {
    build_outcome outcome;
    outcome.code = build_remote_failed;
    outcome.path = source;
    outcome.system_error = cause;
    return outcome;
}

build_outcome read_s3(listing_parameters& p, const std::string& source, kkfile_tree& tree) {
    s3_location location;
    if (!parse_s3_location(source, location))
        return failed(source, "an s3:// address names a bucket of 3 to 63 letters, digits, '-', '.' or '_'");
    s3_listing_options options;
    options.config = find_aws_config();
    if (!p.s3_endpoint.empty()) options.config.endpoint = p.s3_endpoint;
    options.path_style = p.s3_path_style;
    if (p.remote_connections > 0) options.connections = p.remote_connections;
    // Members attach to an empty tree; the second clear on failure drops whatever list_s3 had
    // attached before it stopped.
    tree.clear();
    dated_folders dated;
    const std::string cause =
        list_s3(location, options, [&tree, &dated](const archive_member& m) { attach_member(tree, m, dated); });
    if (!cause.empty()) {
        tree.clear();
        return failed(source, cause);
    }
    // Folders get their dates only once every member is attached, from what attach_member gathered
    // in dated.
    date_folders_by_contents(tree, dated);
    // Only when the user gave no base URL: links then lead to the bucket's address followed by the
    // encoded prefix.
    if (p.base_url.length() == 0)
        p.base_url.set_text((s3_bucket_url(location, options) + s3_uri_encoded(location.prefix, true)).c_str());
    return build_outcome{};
}

build_outcome read_web_archive(listing_parameters& p, const std::string& source, kkfile_tree& tree) {
    // the name is what the path ends in, before a query
    const std::string path = source.substr(0, source.find_first_of("?#"));
    std::string cause;
    std::unique_ptr<stream_decoder> decoder;
    switch (archive_kind_by_name(path)) {
    case archive_kind::zip: {
        std::uint64_t fetched = 0;
        cause = read_remote_zip(source, tree, fetched);
        break;
    }
    case archive_kind::tar: cause = read_remote_tar(source, tree, nullptr, false); break;
    // Compressed tars only choose a decoder here; the read itself follows the switch, once the
    // memory limit is applied.
    case archive_kind::tar_gz: decoder = make_gzip_decoder(); break;
    case archive_kind::tar_bzip2: decoder = make_bzip2_decoder(); break;
    case archive_kind::tar_xz: decoder = make_xz_decoder(); break;
    case archive_kind::tar_zstd: decoder = make_zstd_decoder(); break;
    case archive_kind::snapshot:
    case archive_kind::unknown:
        cause = "the address names no archive by its extension (" + std::string(known_archive_kinds) + ")";
        break;
    }
    if (decoder) {
        decoder->limit_memory(p.decoder_memory_limit);
        cause = read_remote_tar(source, tree, std::move(decoder), true);
    } else if (cause.empty() && archive_kind_by_name(path) != archive_kind::zip &&
               archive_kind_by_name(path) != archive_kind::tar) {
        cause = "this build has no library for its compression";
    }
    if (!cause.empty()) {
        tree.clear();
        return failed(source, cause);
    }
    if (p.base_url.length() == 0) p.base_url.set_text(path.substr(0, path.rfind('/') + 1).c_str());
    return build_outcome{};
}

}  // namespace

bool is_remote_source(const kkval& path) {
    const std::string text = path.text();
    return starts_with(text, "s3://") || starts_with(text, "http://") || starts_with(text, "https://");
}

build_outcome read_remote(listing_parameters& p, kkfile_tree& tree) {
    const std::string source = p.path.text();
    // The library is loaded only here, so runs without a remote source never need it; the outcome
    // reuses failed() but takes its own code.
    const std::string unavailable = os::load_http_library();
    if (!unavailable.empty()) {
        build_outcome outcome = failed(source, unavailable);
        outcome.code = build_http_library_missing;
        return outcome;
    }
    return starts_with(source, "s3://") ? read_s3(p, source, tree) : read_web_archive(p, source, tree);
}

}  // namespace brevano
