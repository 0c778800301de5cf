#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "core/kkval.h"
#include "listing/build_progress.h"
#include "settings/listing_settings.h"
#include "listing/listing_parameters.h"

namespace brevano {

class reference_tables;

// What the window hands to the build thread. The thread owns a copy of the
// settings, so the window may go on changing its own; the formatter's tables
// are shared and must stay untouched until the build ends.
struct build_request {
    listing_settings project;
    const reference_tables* formatter = nullptr;
    kkval work_folder;
    kkval data_folder;
};

// One listing build on a second thread. The window starts it, polls its
// result (-1 while it runs) and may ask it to stop; the thread touches no
// window.
class build_job {
public:
    // The build itself, replaceable for tests; its parameters carry the
    // progress counts and the request to stop.
    using build_function = std::function<int(listing_parameters)>;

    build_job();
    explicit build_job(build_function build);
    ~build_job();
    build_job(const build_job&) = delete;
    build_job& operator=(const build_job&) = delete;

    // False when a build is already running or no thread could be started.
    bool start(const listing_settings& project, const reference_tables& formatter,
               const kkval& work_folder, const kkval& data_folder);
    // The result code, or -1 while the build runs (and before any).
    int result() const;
    bool running() const { return thread_.joinable() && result() < 0; }
    // Asks the build to stop at its next step; it then answers build_cancelled.
    void cancel() { progress_.cancel_requested = true; }
    // How far the build has come; read while it runs.
    const build_progress& progress() const { return progress_; }
    // Waits for the thread to end.
    void wait();

private:
    void BuildThreadProc();

    build_function build_;
    build_request request_;
    std::thread thread_;
    mutable std::mutex build_lock_;  // guards build_result_
    int build_result_ = -1;
    build_progress progress_;
};

// The place of the sweeping bar inside a track of width W at tick t: it grows
// from the left edge to the full width over 100 ticks, then its left edge
// runs to the right until it vanishes, and again.
struct sweep_extent {
    int left;
    int width;
};
sweep_extent DrawProgressSweep(int t, int W);

}  // namespace brevano
