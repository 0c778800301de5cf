#pragma once

// The libcurl entry points the HTTP client calls, bound at run time on
// Linux and to the functions compiled into the program on Windows, so that
// the client has one shape on both. curl's own header gives the types and
// constants either way.

#include <curl/curl.h>

#include <string>

namespace brevano::os {

struct curl_calls {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL* handle) = nullptr;
    void (*easy_reset)(CURL* handle) = nullptr;
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* handle) = nullptr;
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
};

// Fills calls with the platform's libcurl; false with the cause (naming the
// library's file) when it cannot be had. Called once at a time.
bool bind_curl_calls(curl_calls& calls, std::string& failure);

// The bound entry points; valid once load_http_library() answered ready.
const curl_calls& bound_curl_calls();

}  // namespace brevano::os
