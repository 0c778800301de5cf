#include "platform/curl_binding.h"

namespace brevano::os {

// The Windows program carries libcurl compiled in: nothing to load.
bool bind_curl_calls(curl_calls& calls, std::string&) {
    calls.global_init = &curl_global_init;
    calls.easy_init = &curl_easy_init;
    calls.easy_cleanup = &curl_easy_cleanup;
    calls.easy_reset = &curl_easy_reset;
    calls.easy_setopt = &curl_easy_setopt;
    calls.easy_perform = &curl_easy_perform;
    calls.easy_getinfo = &curl_easy_getinfo;
    calls.easy_strerror = &curl_easy_strerror;
    calls.slist_append = &curl_slist_append;
    calls.slist_free_all = &curl_slist_free_all;
    return true;
}

}  // namespace brevano::os
