#include "platform/os_calls.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <memory>
#include <mutex>
#include <string>
#include <time.h>

namespace brevano {
namespace os {

namespace {

// A locale object, never installed as the C library's own locale: strtod and
// printf keep their "C" behaviour while names and separators come from here.
class locale_object {
public:
    explicit locale_object(const char* name) : loc_(newlocale(LC_ALL_MASK, name, nullptr)) {}
    ~locale_object() {
        if (loc_) freelocale(loc_);
    }
    locale_object(const locale_object&) = delete;
    locale_object& operator=(const locale_object&) = delete;
    locale_t get() const { return loc_; }

private:
    locale_t loc_;
};

// The user's locale from the environment, read once; a name the system does
// not know falls back to "C".
locale_t user_locale() {
    static locale_object user("");
    static locale_object fallback("C");
    return user.get() ? user.get() : fallback.get();
}

// A named locale for one call, or the user's for none.
class chosen_locale {
public:
    explicit chosen_locale(const char* name) {
        if (name) named_ = std::make_unique<locale_object>(name);
    }
    locale_t get() const { return named_ ? named_->get() : user_locale(); }

private:
    std::unique_ptr<locale_object> named_;
};

// Loads the time zone rules when TZ has changed since the last load. tzset
// looks at the zone file on every call, which costs more than the
// conversion itself when thousands of dates are converted.
void load_time_zone() {
    static std::mutex guard;
    static bool loaded = false;
    static bool tz_set = false;
    static std::string tz;
    std::lock_guard<std::mutex> lock(guard);
    const char* now = std::getenv("TZ");
    if (loaded && tz_set == (now != nullptr) && (!now || tz == now)) return;
    tzset();
    loaded = true;
    tz_set = now != nullptr;
    tz = now ? now : "";
}

}  // namespace

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t utc_to_local(std::int64_t t) {
    load_time_zone();
    time_t tt = static_cast<time_t>(t);
    struct tm local;
    if (!localtime_r(&tt, &local)) return t;
    return t + local.tm_gmtoff;
}

std::string local_zone_name(std::int64_t t) {
    load_time_zone();
    time_t tt = static_cast<time_t>(t);
    struct tm local;
    if (!localtime_r(&tt, &local) || !local.tm_zone) return std::string();
    return local.tm_zone;
}

std::int64_t local_to_utc(std::int64_t local) {
    load_time_zone();
    time_t tt = static_cast<time_t>(local);
    struct tm fields;
    if (!gmtime_r(&tt, &fields)) return local;
    fields.tm_isdst = -1;  // let the zone's rules for that date decide
    time_t utc = mktime(&fields);
    return utc == static_cast<time_t>(-1) ? local : static_cast<std::int64_t>(utc);
}

std::string format_utc_time(const std::string& format, std::int64_t t, std::size_t capacity,
                            const char* locale_name) {
    time_t tt = static_cast<time_t>(t);
    struct tm fields;
    if (!gmtime_r(&tt, &fields) || capacity == 0) return std::string();
    chosen_locale chosen(locale_name);
    locale_t loc = chosen.get();
    if (!loc) return std::string();
    std::string buffer(capacity, '\0');
    std::size_t n = strftime_l(&buffer[0], capacity, format.c_str(), &fields, loc);
    buffer.resize(n);
    return buffer;
}

bool read_number_locale(number_locale& out, const char* locale_name) {
    chosen_locale chosen(locale_name);
    locale_t loc = chosen.get();
    if (!loc) return false;
    // localeconv reads the calling thread's locale, which is switched only
    // for these few lines.
    locale_t previous = uselocale(loc);
    const struct lconv* conv = localeconv();
    out = number_locale();
    out.decimal_separator = conv->decimal_point ? conv->decimal_point : ".";
    out.thousands_separator = conv->thousands_sep ? conv->thousands_sep : "";
    out.grouping = conv->grouping ? conv->grouping : "";
    uselocale(previous);
    return true;
}

}  // namespace os
}  // namespace brevano
