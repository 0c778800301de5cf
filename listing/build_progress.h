#pragma once

#include <atomic>
#include <cstdint>

namespace brevano {

// How far a running build has come, for a display that shows it while the
// build runs: the build only adds to the counts, and a display on another
// thread reads them whenever it repaints (the command line's progress line,
// the window's strip).
struct build_progress {
    std::atomic<std::uint64_t> entries_read{0};   // files and folders read from the source
    std::atomic<std::uint64_t> folders_done{0};   // folders read completely
    std::atomic<std::uint64_t> bytes_written{0};  // output written so far
    // Set by the watcher to stop the build: it stops before its next folder
    // and before it opens an output file, and answers build_cancelled; files
    // it has finished stay, none is left half-written.
    std::atomic<bool> cancel_requested{false};
};

}  // namespace brevano
