#include "platform/http_library.h"

#include <mutex>

#include "platform/curl_binding.h"

namespace brevano::os {

namespace {

struct http_binding {
    std::mutex lock;
    curl_calls calls;
    bool ready = false;
};

// Never destroyed: connections of threads still ending, and the library's
// own handlers at exit, may use the library until the process is gone.
http_binding& binding() {
    static http_binding* instance = new http_binding;
    return *instance;
}

}  // namespace

std::string load_http_library() {
    http_binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    if (b.ready) return "";
    std::string failure;
    curl_calls calls;
    if (!bind_curl_calls(calls, failure)) return failure;
    if (calls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "the HTTP library could not start";
    b.calls = calls;
    b.ready = true;
    return "";
}

const curl_calls& bound_curl_calls() { return binding().calls; }

}  // namespace brevano::os
