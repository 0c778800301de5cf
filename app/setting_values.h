#pragma once

// The values the command line accepts for settings: every key's type and
// range, sizes with units, dates and ages, so that a mistyped value is an
// error rather than a listing made of whatever its leading digits say.

#include <cstdint>
#include <string>

namespace brevano {

// A word an option or a settings key accepts and the number that the
// settings store for it.
struct option_choice {
    const char* word;
    const char* value;
};

extern const option_choice order_choices[];  // order_files
extern const option_choice sort_choices[];   // order_files through --sort
extern const option_choice unit_choices[];   // size_units
extern const option_choice checksum_choices[];  // checksum
extern const option_choice list_form_choices[];  // list_form

// The number a choice stores for word: a word of the list (any case), a
// unique abbreviation of one, or the number itself.
bool choose(const option_choice* choices, const std::string& word, std::string& value);
// "'none', 'name', ..." for a message.
std::string choice_list(const option_choice* choices);

// How a filter's bound is written on the command line.
enum class bound_form {
    stored,  // also the form a settings file stores (bytes, seconds since 1970)
    option,  // a size with a unit or a date or an age only: "2025" is no date
};

// Checks text against the type and range of the settings key and answers
// the value to store in value; on failure answers why, as the end of a
// message that names the key. now is the moment ages count back from.
// Sizes: bytes, or a number with K, M, G or T (powers of 1024, "10K",
// "1.5M", "2GiB"). Moments: 2025-01-01, 2025-01-01T12:00 or
// 2025-01-01 12:00:30 in local time (a final Z for UTC), or an age before
// now (7d, 12h, 30min, 90s, 2w).
std::string check_setting(const std::string& key, const std::string& text, std::int64_t now,
                          bound_form form, std::string& value);

// The stored value of a filter's bound that lets everything through on its
// side ("size_start" 0, "time_end" the last second of the year 9999).
std::string open_bound(const std::string& key);

}  // namespace brevano
