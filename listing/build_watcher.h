#pragma once

#include <functional>
#include <string>
#include <vector>

#include "listing/build_progress.h"

namespace brevano {

// Whom a build tells what happens while it runs, apart from its outcome;
// each part is optional. The build's parameters are its input alone.
struct build_watcher {
    // Counts to add to, read by a display while the build runs; its cancel
    // request stops the build.
    build_progress* progress = nullptr;
    // Per-folder listings: each folder skipped or read without its entries,
    // as "path: reason", in the order of the walk.
    std::function<void(const std::string& folder_and_reason)> folder_skipped;
    // The last steps of writing a listing, for a caller that acts between
    // them (tests): the complete listing closed under its temporary name,
    // then (with a record) the record noting it, then the rename into place.
    enum class commit_step { listing_closed, record_noted };
    std::function<void(commit_step)> commit_step_taken;

    bool cancelled() const { return progress && progress->cancel_requested; }
};

// A folder_skipped that keeps each report in list.
inline std::function<void(const std::string&)> kept_in(std::vector<std::string>& list) {
    return [&list](const std::string& folder_and_reason) { list.push_back(folder_and_reason); };
}

}  // namespace brevano
