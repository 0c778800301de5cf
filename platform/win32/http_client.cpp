#include "platform/http_client.h"

// This build has no HTTP client yet: every request fails with the reason, so
// that a listing of a remote source says this build cannot read it.

namespace brevano::os {

struct http_connection::state {};

bool http_available() { return false; }

http_connection::http_connection() = default;
http_connection::~http_connection() = default;

http_reply http_connection::get(const http_request&, const http_body_sink&) {
    http_reply reply;
    reply.transport_error = "this build cannot read s3:// or http(s) sources";
    return reply;
}

}  // namespace brevano::os
