#include "files/time_utils.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

#include <algorithm>

namespace brevano {

namespace {
constexpr std::int64_t filetime_of_1970 = 116444736000000000LL;
constexpr std::int64_t filetime_per_second = 10000000LL;
}  // namespace

std::int64_t now() { return os::now(); }

std::int64_t filetime_to_unix(std::int64_t filetime) {
    return (filetime - filetime_of_1970) / filetime_per_second;
}

std::int64_t unix_to_filetime(std::int64_t t) {
    return t * filetime_per_second + filetime_of_1970;
}

std::int64_t utc_to_local(std::int64_t t) {
    return os::utc_to_local(t);
}

std::int64_t local_to_utc(std::int64_t local) {
    return os::local_to_utc(local);
}

void format_time(kkval& out, const kkval& format, std::int64_t t) {
    std::string f = text_of(format);
    // room for what each conversion may expand to
    std::size_t capacity = f.size() + 15 * std::count(f.begin(), f.end(), '%') + 128;
    set_text(out, os::format_utc_time(f, t, capacity));
}

}  // namespace brevano
