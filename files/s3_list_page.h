#pragma once

// One page of an object store's ListObjectsV2 answer, or its error document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevano {

struct s3_object {
    std::string key;
    std::uint64_t size = 0;
    std::int64_t time = 0;  // seconds since 1970, UTC
};

struct s3_list_page {
    std::vector<s3_object> objects;
    std::vector<std::string> prefixes;  // the common prefixes, each ending in the delimiter
    bool truncated = false;
    std::string next_token;
    // of an <Error> document
    std::string error_code;
    std::string error_message;
};

// Reads xml into page: a whole ListBucketResult or Error document. Keys and
// prefixes sent URL-encoded (EncodingType url) are decoded. False, with why,
// for anything else: malformed or cut-short XML, another document, a size or
// date that is no number or date.
bool parse_s3_list_page(std::string_view xml, s3_list_page& page, std::string& why);

// "2009-10-12T17:50:30.000Z" as seconds since 1970; false when it is not
// such a date.
bool parse_iso8601_utc(std::string_view text, std::int64_t& seconds);

}  // namespace brevano
