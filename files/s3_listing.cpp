/*
 * Lists an object store bucket below a prefix across several threads. listing_run starts with the
 * location's prefix in a shared queue; each worker keeps one HTTP connection, takes a prefix, asks
 * for its pages one continuation token after another, parses each with parse_s3_list_page, hands
 * keys and folders to the sink under the mutex and queues every common prefix for another worker.
 * The mutex guards the queue, the busy count, the first failure and the sink, and the workers end
 * when no prefix waits and none is being listed, or once any failure is recorded.
 */
#include "files/s3_listing.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "files/s3_list_page.h"
#include "platform/http_client.h"

namespace brevano {

namespace {

// The SHA-256 of an empty body, which a store may want named in a header of
// every request (the body of a GET is empty).
constexpr const char* empty_body_digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// A page is a thousand keys at most: anything near this is no listing page.
constexpr std::size_t page_size_limit = 64u << 20;

// The unreserved characters of URI syntax: letters, digits and "-", "_", ".", "~".
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

bool valid_bucket_name(const std::string& b) {
    // 3 to 63 characters of letters, digits, "-", "." and "_", so a name cannot bring "/", "?" or
    // "@" into a host or path.
    if (b.size() < 3 || b.size() > 63) return false;
    for (char c : b)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
              (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

struct endpoint_parts {
    std::string scheme;  // "https://"
    std::string host;    // with its port
    std::string path;    // "" or "/base"
};

endpoint_parts split_endpoint(const std::string& endpoint) {
    endpoint_parts e;
    std::string rest = endpoint;
    const std::size_t scheme_end = rest.find("://");
    if (scheme_end != std::string::npos) {
        e.scheme = rest.substr(0, scheme_end + 3);
        rest.erase(0, scheme_end + 3);
    } else {
        e.scheme = "https://";
    }
    const std::size_t slash = rest.find('/');
    e.host = rest.substr(0, slash);
    if (slash != std::string::npos) e.path = rest.substr(slash);
    while (!e.path.empty() && e.path.back() == '/') e.path.pop_back();
    return e;
}

// An IP address (v4, or v6 in brackets) or localhost: no name of it can
// carry a bucket.
bool host_takes_no_bucket(const std::string& host_and_port) {
    // A "[" opens an IPv6 address.
    if (!host_and_port.empty() && host_and_port[0] == '[') return true;
    const std::string host = host_and_port.substr(0, host_and_port.find(':'));
    if (host == "localhost") return true;
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

// Why a store refused a request, in a user's words: the status, the
// store's code and its message (which names no credential: stores never
// send one back).
std::string refusal_text(long status, const std::string& body) {
    s3_list_page error;
    std::string why;
    std::string text = "the store answered HTTP " + std::to_string(status);
    // The store's code and message are added only when the body is an Error document.
    if (parse_s3_list_page(body, error, why) && !error.error_code.empty()) {
        text += " " + error.error_code;
        if (!error.error_message.empty()) text += " (" + error.error_message + ")";
    }
    if (status == 403) text += ": the credentials are wrong or may not list this bucket";
    if (status == 404 && error.error_code == "NoSuchBucket") text += ": there is no such bucket";
    return text;
}

// Status 0 stands for no HTTP answer at all, a dropped or failed connection.
bool worth_retrying(long status) { return status == 0 || status == 429 || status >= 500; }

// The shared state of the listing's connections: the prefixes waiting to be
// listed, how many are being listed, and the first failure.
class listing_run {
public:
    listing_run(const s3_location& location, const s3_listing_options& options, const remote_entry_sink& sink)
        : location_(location), options_(options), sink_(sink), bucket_url_(s3_bucket_url(location, options)) {
        waiting_.push_back(location.prefix);
    }

    std::string run() {
        // Between 1 and 64 threads, whatever the options ask.
        const int n = std::max(1, std::min(options_.connections, 64));
        std::vector<std::thread> workers;
        for (int i = 0; i < n; ++i) workers.emplace_back([this] { work(); });
        for (std::thread& t : workers) t.join();
        // Empty only when no worker recorded a failure.
        return failure_;
    }

private:
    void work() {
        os::http_connection connection;
        // one page's bytes at a time, the room kept from page to page
        std::string body;
        for (;;) {
            std::string prefix;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Wakes when a prefix waits, when nobody is listing, or once a failure is
                // recorded.
                changed_.wait(lock, [this] { return !waiting_.empty() || busy_ == 0 || !failure_.empty(); });
                // An empty queue with busy_ at 0 means no worker can queue more prefixes, so the
                // listing is done.
                if (!failure_.empty() || waiting_.empty()) return;
                prefix = std::move(waiting_.front());
                waiting_.pop_front();
                // Counted busy before the lock is released, so other workers never see an empty
                // queue and no worker busy while this prefix can still add folders.
                ++busy_;
            }
            std::string cause = list_prefix(connection, prefix, body);
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
            // Only the first cause is kept; later ones, such as "stopped", are dropped.
            if (!cause.empty() && failure_.empty()) failure_ = std::move(cause);
            // The last worker to finish with an empty queue wakes all the others so they can
            // return.
            changed_.notify_all();
        }
    }

    std::string page_url(const std::string& prefix, const std::string& token) const {
        std::string url = bucket_url_ + "?";
        // in the order of their names: the canonical form of the signature
        if (!token.empty()) url += "continuation-token=" + s3_uri_encoded(token, false) + "&";
        // For prefix "a b/" and no token the query ends
        // "delimiter=%2F&encoding-type=url&list-type=2&prefix=a%20b%2F".
        url += "delimiter=%2F&encoding-type=url&list-type=2";
        if (!prefix.empty()) url += "&prefix=" + s3_uri_encoded(prefix, false);
        return url;
    }

    os::http_request page_request(const std::string& url) const {
        os::http_request request;
        request.url = url;
        request.compressed_transfer = true;
        request.headers.push_back(std::string("x-amz-content-sha256: ") + empty_body_digest);
        const aws_credentials& c = options_.config.credentials;
        // Without a key the request goes unsigned, as an anonymous one.
        if (!c.key.empty()) {
            request.aws_region = options_.config.region;
            request.aws_service = "s3";
            request.aws_key = c.key;
            request.aws_secret = c.secret;
            if (!c.session_token.empty()) request.headers.push_back("x-amz-security-token: " + c.session_token);
        }
        return request;
    }

    // One page into body, retried with growing pauses while the store is
    // busy or the connection drops; the empty text, or the cause.
    std::string fetch_page(os::http_connection& connection, const std::string& url, std::string& body) {
        const os::http_request request = page_request(url);
        int pause = options_.first_backoff_ms;
        for (int attempt = 0;; ++attempt) {
            body.clear();
            const os::http_reply reply = connection.get(request, [&body](std::string_view bytes) {
                // Refusing bytes past the limit stops the transfer, which the reply reports as
                // stopped.
                if (body.size() + bytes.size() > page_size_limit) return false;
                body.append(bytes.data(), bytes.size());
                return true;
            });
            if (reply.stopped) return "a listing page is larger than any store sends";
            if (reply.status == 200) return "";
            // With 4 retries the attempts run 0 to 4, five tries in all, with pauses of 200, 400,
            // 800 and 1600 ms between them.
            if (!worth_retrying(reply.status) || attempt >= options_.retries) {
                if (reply.status == 0) return "the connection failed: " + reply.transport_error;
                return refusal_text(reply.status, body) +
                       (worth_retrying(reply.status) ? " after " + std::to_string(attempt + 1) + " tries" : "");
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Another worker failed already, so retrying is pointless.
                if (!failure_.empty()) return "stopped";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            pause = std::min(pause * 2, 5000);
        }
    }

    std::string list_prefix(os::http_connection& connection, const std::string& prefix, std::string& body) {
        std::string token, why, greatest;
        // Tokens already followed; a repeat would loop forever.
        std::set<std::string> tokens_seen;
        for (;;) {
            std::string cause = fetch_page(connection, page_url(prefix, token), body);
            if (!cause.empty()) return cause;
            s3_list_page page;
            if (!parse_s3_list_page(body, page, why)) return why;
            // An Error document sent with status 200 still counts as a refusal.
            if (!page.error_code.empty()) return refusal_text(200, body);
            std::string cause_of_page = take_page(page, prefix, greatest);
            if (!cause_of_page.empty()) return cause_of_page;
            if (!page.truncated) return "";
            if (page.next_token.empty()) return "a page says more follow but gives no continuation token";
            if (!tokens_seen.insert(page.next_token).second)
                return "the store sends a continuation token again: the listing would never end";
            token = page.next_token;
        }
    }

    // The page's keys and prefixes to the sink, its prefixes to be listed.
    // Keys come in order, one page after another: a page that does not go
    // past the previous one would list the same keys forever.
    std::string take_page(const s3_list_page& page, const std::string& prefix, std::string& greatest) {
        // Keys are compared only with those of earlier pages, so an empty greatest lets the first
        // page through.
        std::string page_greatest = greatest;
        for (const s3_object& o : page.objects) {
            if (!greatest.empty() && o.key <= greatest) return "the store's pages do not advance: keys come again";
            page_greatest = std::max(page_greatest, o.key);
        }
        for (const std::string& p : page.prefixes) {
            if (!greatest.empty() && p <= greatest) return "the store's pages do not advance: folders come again";
            // A folder must start with the prefix asked for and be longer, so listing "docs/"
            // refuses "docs/" itself or "img/".
            if (p.compare(0, prefix.size(), prefix) != 0 || p.size() <= prefix.size())
                return "the store answers with a folder outside the one asked for";
            page_greatest = std::max(page_greatest, p);
        }
        greatest = page_greatest;
        // The mutex also serialises the sink and the shared path_.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const s3_object& o : page.objects) {
            if (o.key.compare(0, prefix.size(), prefix) != 0)
                return "the store answers with a key outside the folder asked for";
            // the key of the listed folder itself (a folder marker) is no entry
            if (o.key.size() == location_.prefix.size()) continue;
            const bool is_folder = o.key.back() == '/';
            give(o.key, is_folder, o.size, o.time);
        }
        for (const std::string& p : page.prefixes) {
            give(p, true, 0, 0);
            // Each folder is also queued, so a waiting worker lists its contents.
            waiting_.push_back(p);
        }
        changed_.notify_all();
        return "";
    }

    void give(const std::string& key, bool is_folder, std::uint64_t size, std::int64_t time) {
        // Holds the key without the listed location's prefix.
        path_.assign(key, location_.prefix.size(), std::string::npos);
        // Tidied in place; a length of 0 means there is nothing to give.
        const std::size_t n = tidy_member_path(&path_[0], path_.size());
        if (n == 0) return;
        archive_member m;
        // The view points into path_, so it is only valid during the sink call.
        m.path = std::string_view(path_.data(), n);
        m.is_folder = is_folder;
        m.size = size;
        m.time = time;
        sink_(m);
    }

    // Held by reference, so the location, options and sink must outlive the run, as they do inside
    // list_s3.
    const s3_location& location_;
    const s3_listing_options& options_;
    const remote_entry_sink& sink_;
    const std::string bucket_url_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    int busy_ = 0;
    std::string failure_;
    std::string path_;  // the entry being given
};

}  // namespace

bool parse_s3_location(const std::string& text, s3_location& location) {
    constexpr std::string_view scheme = "s3://";
    if (text.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = text.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    location.bucket = rest.substr(0, slash);
    location.prefix = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (!location.prefix.empty() && location.prefix.back() != '/') location.prefix += '/';
    return valid_bucket_name(location.bucket);
}

std::string s3_uri_encoded(const std::string& text, bool keep_slash) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (is_unreserved(c) || (keep_slash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Upper-case hex, so "a b/c" without keep_slash becomes "a%20b%2Fc".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string s3_bucket_url(const s3_location& location, const s3_listing_options& options) {
    const std::string& endpoint = options.config.endpoint;
    if (endpoint.empty()) {
        // With no endpoint, the store's own host for the region, the bucket in the host name
        // unless path_style.
        const std::string host = "s3." + options.config.region + ".amazonaws.com";
        return options.path_style ? "https://" + host + "/" + location.bucket + "/"
                                  : "https://" + location.bucket + "." + host + "/";
    }
    const endpoint_parts e = split_endpoint(endpoint);
    if (options.path_style || host_takes_no_bucket(e.host))
        return e.scheme + e.host + e.path + "/" + location.bucket + "/";
    return e.scheme + location.bucket + "." + e.host + e.path + "/";
}

std::string list_s3(const s3_location& location, const s3_listing_options& options, const remote_entry_sink& sink) {
    listing_run run(location, options, sink);
    // Blocks until every worker has ended.
    return run.run();
}

}  // namespace brevano
