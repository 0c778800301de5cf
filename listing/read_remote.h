#pragma once

#include "core/kkval.h"
#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Whether path names a source that is not on a local disk: an object
// store's "s3://BUCKET/PREFIX", or an archive's "http://" or "https://"
// address.
bool is_remote_source(const kkval& path);

// Reads the remote source p.path into tree, as read_archive does for a
// file: the keys below an s3:// prefix (its folders the "/"-separated
// prefixes), or the entries of a zip on a web server. Without a base URL of
// the user's, p's links lead to the objects: the store's https address of
// the prefix, or the archive's folder on its server. The outcome is build_ok
// or build_remote_failed with the cause; nothing read counts then. A run that
// cannot load the HTTP library gets build_http_library_missing, and only a
// run that reaches a remote source loads it.
build_outcome read_remote(listing_parameters& p, kkfile_tree& tree);

}  // namespace brevano
