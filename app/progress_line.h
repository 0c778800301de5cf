#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "listing/build_progress.h"

namespace brevano {

// Shows a build's progress on standard error while the build runs: one line,
// redrawn ten times a second, once the run has lasted a second (a quick run
// shows nothing), and only when standard error is a terminal (a log file or
// a pipe gets nothing). The line is cleared when the build ends.
class progress_line {
public:
    explicit progress_line(const build_progress& progress);
    ~progress_line();
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

private:
    void watch();

    const build_progress& progress_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::size_t shown_ = 0;  // length of the line on the terminal
    std::thread watcher_;
};

// "1,204 entries read, 17 folders done, 2.4 MB written"
std::string progress_text(const build_progress& progress);

}  // namespace brevano
