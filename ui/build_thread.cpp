#include "ui/build_thread.h"

#include <system_error>

#include "listing/build_listing.h"
#include "listing/build_result.h"

namespace brevano {

namespace {
build_outcome run_build_listing(listing_parameters p, const build_watcher& watch) {
    return build_listing(std::move(p), watch);
}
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
        outcome_.reset();
    }
    try {
        thread_ = std::thread([this] { BuildThreadProc(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

std::optional<build_outcome> build_job::result() const {
    std::lock_guard<std::mutex> hold(build_lock_);
    return outcome_;
}

void build_job::wait() {
    if (thread_.joinable()) thread_.join();
}

void build_job::BuildThreadProc() {
    listing_filters filters(request_.project);
    listing_parameters p =
        listing_parameters_of(request_.project, *request_.formatter, request_.data_folder, filters.filters());
    build_watcher watch;
    watch.progress = &progress_;
    build_outcome outcome = build_(std::move(p), watch);
    std::lock_guard<std::mutex> hold(build_lock_);
    outcome_ = std::move(outcome);
}

sweep_extent DrawProgressSweep(int t, int W) {
    int a = t % 200;
    if (a <= 100) return {0, a * W / 100};
    int left = (a - 100) * W / 100;
    return {left, W - left};
}

}  // namespace brevano
