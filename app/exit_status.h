#pragma once

namespace brevano {

// The process's exit status, so that a script can tell a listing that was
// written from one that was not.
enum exit_status : int {
    exit_listing_written = 0,
    exit_build_failed = 1,         // the build answered a failure (its text was printed)
    exit_usage = 2,                // no settings file named
    exit_settings_unreadable = 3,  // the settings file cannot be read
    exit_library_missing = 4,      // a library the program needs cannot be bound
    exit_listing_incomplete = 5,   // written, but some folders were unreadable or skipped
};

}  // namespace brevano
