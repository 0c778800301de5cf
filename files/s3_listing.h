#pragma once

// Lists the keys of an object store below a prefix with ListObjectsV2, the
// folders ("/"-separated prefixes) on several connections at once, and hands
// every key and folder on as an entry of the tree to be.

#include <functional>
#include <string>

#include "files/archive_member.h"
#include "files/aws_config.h"

namespace brevano {

// "s3://BUCKET/PREFIX": the prefix, when not empty, is taken as a folder
// (a "/" is added).
struct s3_location {
    std::string bucket;
    std::string prefix;
};

// False when text is not such an address (no bucket, or a bucket name that
// cannot be one: it is put into a host name and a path).
bool parse_s3_location(const std::string& text, s3_location& location);

struct s3_listing_options {
    aws_config config;
    bool path_style = false;  // endpoint/BUCKET/ rather than BUCKET.endpoint/
    int connections = 8;      // the most requests at once
    int retries = 4;          // of a request the store answered 5xx or 429, or that dropped
    int first_backoff_ms = 200;  // doubled for each retry, to at most 5 s
};

// The address of the bucket, ending in "/": the endpoint's (with the bucket
// in the path or in the host name) or AWS's own for the region. A host that
// is an IP address or localhost always takes the bucket in the path.
std::string s3_bucket_url(const s3_location& location, const s3_listing_options& options);

// Text as a path or query part of a signed request: every byte but the
// unreserved ones as %XX (and "/" kept when keep_slash).
std::string s3_uri_encoded(const std::string& text, bool keep_slash);

// An entry under the listed prefix: its path relative to the prefix, "/"
// between names.
using remote_entry_sink = std::function<void(const archive_member&)>;

// Lists location into sink (called from one thread at a time, in no set
// order). Answers the empty text when the whole listing came, else its
// cause, which never holds a credential; then the entries given so far are
// not the whole listing.
std::string list_s3(const s3_location& location, const s3_listing_options& options, const remote_entry_sink& sink);

}  // namespace brevano
