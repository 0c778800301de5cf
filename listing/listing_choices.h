#pragma once

// The choices of a listing, each in one vocabulary. The settings file keeps
// them as numbers (its keys and values are a stored format); these are
// their meanings on the build's side.

namespace brevano {

// What is listed.
// What is listed: a file list is a file that names the entries of a tree
// (see files/file_list.h).
enum class source_kind { folder, archive, file_list };

// The key the entries of each folder are sorted by; as_read keeps the order
// the source gave. A number of the settings file outside the known ones is
// tie_all: every entry ties, so that only the direction changes the order.
// natural is the name order with runs of digits compared by value.
enum class entry_order { as_read, name, extension, size, date, natural, tie_all };

enum class sort_direction { ascending, descending };

// The unit sizes are shown in, numbered as the settings file stores it:
// automatic picks a unit for each size; any other number divides by 1,024
// that many times (at most 7) under the name its table gives it.
enum class size_unit : int { bytes = 0, kilobytes = 1, megabytes = 2, automatic = 3 };

// How an entry's path is written into a link: percent-encoded, or with
// HTML's escapes.
enum class link_encoding { percent, html };

// Dates shown in local time or in UTC.
enum class date_zone { local, utc };

// The choices from the numbers the settings file stores.
inline source_kind source_kind_of(long long setting) {
    return setting == 0 ? source_kind::folder : setting == 2 ? source_kind::file_list : source_kind::archive;
}
inline entry_order entry_order_of(long long setting) {
    switch (setting) {
    case 0: return entry_order::as_read;
    case 1: return entry_order::name;
    case 2: return entry_order::extension;
    case 3: return entry_order::size;
    case 4: return entry_order::date;
    case 5: return entry_order::natural;
    default: return entry_order::tie_all;
    }
}
inline sort_direction sort_direction_of(long long setting) {
    return setting == 0 ? sort_direction::ascending : sort_direction::descending;
}
inline size_unit size_unit_of(long long setting) { return static_cast<size_unit>(static_cast<int>(setting)); }
inline link_encoding link_encoding_of(long long setting) {
    return setting == 0 ? link_encoding::percent : link_encoding::html;
}
inline date_zone date_zone_of(long long setting) { return setting == 0 ? date_zone::local : date_zone::utc; }

}  // namespace brevano
