#pragma once

// The process's time zone, chosen for one test through TZ (POSIX systems
// read it at every conversion; Windows takes the zone the program started in).

#include <ctime>

#include "tests/support/scoped_environment.h"

namespace brevano {
namespace testing_files {

struct zone_reload {
    ~zone_reload() { tzset(); }
};

// Sets the process's time zone for one test and restores it after.
class time_zone {
public:
    explicit time_zone(const char* tz) : tz_("TZ", tz) { tzset(); }

private:
    zone_reload reload_;  // destroyed last, once TZ is back
    test::scoped_environment tz_;
};

// Central European rules written out, so that no zone database is needed:
// summer time from the last Sunday of March 01:00 UTC to the last Sunday of
// October 01:00 UTC.
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace testing_files
}  // namespace brevano
