#include "files/os_calls.h"

#include <clocale>
#include <ctime>
#include <locale.h>
#include <memory>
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

}  // namespace

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t utc_to_local(std::int64_t t) {
    tzset();
    time_t tt = static_cast<time_t>(t);
    struct tm local;
    if (!localtime_r(&tt, &local)) return t;
    return t + local.tm_gmtoff;
}

std::int64_t local_to_utc(std::int64_t local) {
    tzset();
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
