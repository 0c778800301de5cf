/*
 * Binds the libcurl functions the HTTP client needs into a curl_calls table by loading the library
 * at run time and looking up each symbol. The file is the one named by BREVANO_HTTP_LIBRARY, else
 * libcurl.so.4.
 */
#include "platform/curl_binding.h"

#include "platform/dynamic_library.h"
#include "platform/environment.h"

namespace brevano::os {

namespace {

// Debian's libcurl (either flavour of TLS) under its stable soname.
const char* const default_curl_file = "libcurl.so.4";

// Only the first missing name is recorded, so the failure names a single symbol.
template <typename Function>
bool bind_one(const dynamic_library& library, const char* name, Function& slot, std::string& missing) {
    void* address = library.symbol(name);
    if (!address) {
        if (missing.empty()) missing = name;
        return false;
    }
    slot = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

bool bind_curl_calls(curl_calls& calls, std::string& failure) {
    std::string file = environment_value("BREVANO_HTTP_LIBRARY");
    if (file.empty()) file = default_curl_file;
    // kept open for the rest of the run once bound: see load_http_library
    static dynamic_library* library = new dynamic_library;
    // open first closes any file this object already holds, so a later attempt replaces an earlier
    // one.
    if (!library->open(file)) {
        failure = "the HTTP library " + file + " cannot be loaded";
        return false;
    }
    std::string missing;
    // Every symbol is looked up even after a miss; the table is judged once, afterwards.
    bind_one(*library, "curl_global_init", calls.global_init, missing);
    bind_one(*library, "curl_easy_init", calls.easy_init, missing);
    bind_one(*library, "curl_easy_cleanup", calls.easy_cleanup, missing);
    bind_one(*library, "curl_easy_reset", calls.easy_reset, missing);
    bind_one(*library, "curl_easy_setopt", calls.easy_setopt, missing);
    bind_one(*library, "curl_easy_perform", calls.easy_perform, missing);
    bind_one(*library, "curl_easy_getinfo", calls.easy_getinfo, missing);
    bind_one(*library, "curl_easy_strerror", calls.easy_strerror, missing);
    bind_one(*library, "curl_slist_append", calls.slist_append, missing);
    bind_one(*library, "curl_slist_free_all", calls.slist_free_all, missing);
    if (!missing.empty()) {
        // On a miss the library is closed and the table cleared, so no pointer into unloaded code
        // remains.
        library->close();
        calls = curl_calls();
        failure = "the HTTP library " + file + " has no " + missing;
        return false;
    }
    return true;
}

}  // namespace brevano::os
