/*
 * Converts between Windows FILETIME values and Unix seconds, using the offset and step rate below.
 */
#pragma once

#include <windows.h>

#include <cstdint>

namespace brevano {
namespace os {

// File times count 100-nanosecond steps since 1601-01-01 UTC.
constexpr std::int64_t filetime_unix_epoch = 116444736000000000LL;
constexpr std::int64_t filetime_steps_per_second = 10000000LL;

inline std::int64_t filetime_to_unix(const FILETIME& ft) {
    std::int64_t steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // Integer division truncates toward zero, so times before 1970 round toward 1970.
    return (steps - filetime_unix_epoch) / filetime_steps_per_second;
}

inline FILETIME unix_to_filetime(std::int64_t t) {
    // Example: t = 1 gives 116444736010000000 steps, whose high 32 bits go to dwHighDateTime.
    std::uint64_t steps = static_cast<std::uint64_t>(t * filetime_steps_per_second + filetime_unix_epoch);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(steps);
    ft.dwHighDateTime = static_cast<DWORD>(steps >> 32);
    return ft;
}

}  // namespace os
}  // namespace brevano
