/*
 * Runs one listing build on a worker thread and hands its result code back through a field guarded
 * by a mutex. start copies the settings and folders into the request, resets the progress counters
 * and the stop flag, sets the result to -1 and starts BuildThreadProc. BuildThreadProc turns the
 * request into filtered listing parameters, passes them to the build function and stores the code
 * it returns. The destructor asks for a stop and then joins, so the thread ends before the object
 * it reads goes away.
 */
#include "ui/build_thread.h"

#include <system_error>

#include "listing/build_listing.h"
#include "listing/build_result.h"

namespace brevano {

namespace {
int run_build_listing(listing_parameters p) { return build_listing(std::move(p)); }
}  // namespace

build_job::build_job() : build_(run_build_listing) {}
build_job::build_job(build_function build) : build_(std::move(build)) {}

build_job::~build_job() {
    cancel();
    wait();
}

bool build_job::start(const listing_settings& project, const reference_tables& formatter,
                      const kkval& work_folder, const kkval& data_folder) {
    if (running()) return false;
    // A finished thread is still joinable, so it must be joined here; assigning a new std::thread
    // over a joinable one terminates the program.
    wait();
    request_.project = project;
    request_.formatter = &formatter;
    request_.work_folder = work_folder;
    request_.data_folder = data_folder;
    progress_.entries_read = 0;
    progress_.folders_done = 0;
    progress_.bytes_written = 0;
    progress_.cancel_requested = false;
    {
        std::lock_guard<std::mutex> hold(build_lock_);
        // Set under the lock because result() may be reading it from the window thread.
        build_result_ = -1;
    }
    try {
        thread_ = std::thread([this] { BuildThreadProc(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int build_job::result() const {
    std::lock_guard<std::mutex> hold(build_lock_);
    return build_result_;
}

void build_job::wait() {
    if (thread_.joinable()) thread_.join();
}

void build_job::BuildThreadProc() {
    listing_filters filters(request_.project);
    listing_parameters p =
        listing_parameters_of(request_.project, *request_.formatter, request_.data_folder, filters.filters());
    p.progress = &progress_;
    int code = build_(std::move(p));
    std::lock_guard<std::mutex> hold(build_lock_);
    build_result_ = code;
}

// Example with W = 200 and t = 150: a = 150, so left = 100 and width = 100.
sweep_extent DrawProgressSweep(int t, int W) {
    int a = t % 200;
    if (a <= 100) return {0, a * W / 100};
    int left = (a - 100) * W / 100;
    return {left, W - left};
}

}  // namespace brevano
