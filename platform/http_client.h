#pragma once

// HTTP(S) requests for the sources that are not on a local disk: an object
// store's listing pages, and the bytes of an archive on a web server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevano::os {

struct http_request {
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    // Signed with AWS Signature Version 4 when not empty: the region and
    // the service ("us-east-1", "s3"), with the key and the secret.
    std::string aws_region;
    std::string aws_service;
    std::string aws_key;
    std::string aws_secret;
    // A byte range [range_first, range_first + range_length) when length > 0.
    std::uint64_t range_first = 0;
    std::uint64_t range_length = 0;
    // The server may compress the body on the way (never for bytes counted
    // by their place in a file).
    bool compressed_transfer = false;
};

struct http_reply {
    // 0 when no answer came (the connection failed or dropped): then
    // transport_error says why.
    long status = 0;
    std::string transport_error;
    // Of a 206 answer: the whole resource's size from Content-Range (0 when
    // not told).
    std::uint64_t total_size = 0;
    // The answer was cut short by the body sink.
    bool stopped = false;
};

// Bytes of an answer's body as they arrive; false stops the transfer.
using http_body_sink = std::function<bool(std::string_view)>;

// One connection, reused by one request after another (keep-alive); a
// connection serves one thread at a time.
class http_connection {
public:
    http_connection();
    ~http_connection();
    http_connection(const http_connection&) = delete;
    http_connection& operator=(const http_connection&) = delete;

    http_reply get(const http_request& request, const http_body_sink& body);

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace brevano::os
