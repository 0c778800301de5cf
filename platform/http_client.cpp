/*
 * Performs HTTP GET requests through libcurl's easy interface, reached only through the table of
 * bound calls, so a connection can send only after load_http_library has succeeded. The
 * constructor loads the library and creates one easy handle, which get resets and reuses for each
 * request. During a transfer, libcurl calls take_body and take_header with a transfer record that
 * points at the caller's sink and at the reply being filled. Body bytes therefore go straight to
 * the sink, and the whole size comes from a Content-Range header.
 */
#include "platform/http_client.h"

#include <cctype>
#include <cstdlib>

#include "platform/curl_binding.h"
#include "platform/http_library.h"

namespace brevano::os {

namespace {

// The user pointer of both callbacks; its members point into get's frame and are used only while
// easy_perform runs.
struct transfer {
    const http_body_sink* body;
    http_reply* reply;
};

size_t take_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    const size_t n = size * count;
    if (!(*t->body)(std::string_view(data, n))) {
        // Returning 0 makes libcurl end the transfer with CURLE_WRITE_ERROR; stopped lets get tell
        // this stop by the sink from a real failure.
        t->reply->stopped = true;
        return 0;  // ends the transfer
    }
    return n;
}

// "Content-Range: bytes 0-99/1234" gives the whole size, 1234.
size_t take_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    const size_t n = size * count;
    const std::string_view line(data, n);
    constexpr std::string_view name = "content-range:";
    // The name is compared without regard to case, as header names are; a line no longer than the
    // name cannot hold a value.
    if (line.size() > name.size()) {
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == name[i];
        const size_t slash = line.find('/');
        if (same && slash != std::string_view::npos)
            t->reply->total_size = std::strtoull(std::string(line.substr(slash + 1)).c_str(), nullptr, 10);
    }
    // Every header line is taken whole; returning less would abort the transfer.
    return n;
}

}  // namespace

struct http_connection::state {
    CURL* curl = nullptr;
    // why there is no handle: the library could not be loaded
    std::string unavailable;
};

http_connection::http_connection() : state_(new state) {
    state_->unavailable = load_http_library();
    // When the library loads but easy_init fails, unavailable stays empty and curl stays null, so
    // get answers with its generic message.
    if (state_->unavailable.empty()) state_->curl = bound_curl_calls().easy_init();
}

http_connection::~http_connection() {
    if (state_->curl) bound_curl_calls().easy_cleanup(state_->curl);
}

http_reply http_connection::get(const http_request& request, const http_body_sink& body) {
    http_reply reply;
    CURL* c = state_->curl;
    if (!c) {
        reply.transport_error = state_->unavailable.empty() ? "the HTTP client could not start" : state_->unavailable;
        return reply;
    }
    const curl_calls& curl = bound_curl_calls();
    // Clears every option of the previous request (range, credentials, redirects) while the handle
    // keeps its open connections for reuse.
    curl.easy_reset(c);
    transfer t{&body, &reply};
    // libcurl writes its detailed message here, so the buffer must outlive easy_perform.
    char error[CURL_ERROR_SIZE] = "";
    curl.easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, take_body);
    curl.easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(c, CURLOPT_HEADERFUNCTION, take_header);
    curl.easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // a server that stops sending is given up on, not waited for forever
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer that averages under 1 byte per second for 60 seconds in a row ends with an error.
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // The empty string offers every encoding this libcurl supports, and libcurl decodes the body
    // before the sink sees it.
    if (request.compressed_transfer) curl.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers) headers = curl.slist_append(headers, h.c_str());
    // The list must stay alive until easy_perform returns, and is freed right after it.
    curl.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    std::string signer, user;
    if (!request.aws_region.empty()) {
        // For instance, region "us-east-1" and service "s3" give "aws:amz:us-east-1:s3", with
        // "key:secret" as the user.
        signer = "aws:amz:" + request.aws_region + ":" + request.aws_service;
        user = request.aws_key + ":" + request.aws_secret;
        curl.easy_setopt(c, CURLOPT_AWS_SIGV4, signer.c_str());
        curl.easy_setopt(c, CURLOPT_USERPWD, user.c_str());
    } else {
        // a signed request must not be sent on elsewhere; an archive may
        // move to another address
        curl.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    std::string range;
    if (request.range_length > 0) {
        range = std::to_string(request.range_first) + "-" +
                std::to_string(request.range_first + request.range_length - 1);
        curl.easy_setopt(c, CURLOPT_RANGE, range.c_str());
    }
    const CURLcode done = curl.easy_perform(c);
    curl.slist_free_all(headers);
    // the secret is no longer kept in the handle's memory than needed
    curl.easy_setopt(c, CURLOPT_USERPWD, nullptr);
    // A stop by the sink still counts as an answer, so its status is read.
    if (done == CURLE_OK || (done == CURLE_WRITE_ERROR && reply.stopped)) {
        curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        // The detailed text from the buffer is preferred; the generic text for the code serves
        // when the buffer is empty.
        reply.transport_error = error[0] ? error : curl.easy_strerror(done);
    }
    return reply;
}

}  // namespace brevano::os
