#pragma once

// The choices of a listing, each in one vocabulary. The settings file keeps
// them as numbers (its keys and values are a stored format); these are
// their meanings on the build's side.

namespace brevano {

// What is listed.
enum class source_kind { folder, archive };

// The key the entries of each folder are sorted by; as_read keeps the order
// the source gave.
enum class entry_order { as_read, name, extension, size, date };

enum class sort_direction { ascending, descending };

// The unit sizes are shown in.
enum class size_unit { bytes, kilobytes, megabytes };

// How an entry's path is written into a link: percent-encoded, or with
// HTML's escapes.
enum class link_encoding { percent, html };

// Dates shown in local time or in UTC.
enum class date_zone { local, utc };

}  // namespace brevano
