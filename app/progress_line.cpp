/*
 * Formats build counters as a short text and redraws it on standard error from a watcher thread.
 * The constructor starts the thread only when standard error is a terminal. The thread and the
 * destructor share done_ and shown_ under one mutex.
 */
#include "app/progress_line.h"

#include <chrono>
#include <cstdio>

#include "platform/terminal.h"

namespace brevano {

namespace {

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Puts a comma before each digit that has a multiple of three digits after it: "1204" gets
        // one before the 2, giving "1,204".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string byte_text(std::uint64_t bytes) {
    // Exact bytes below 10 KiB, tenths of KB below 10 MiB, then MB: 12,000,000 bytes is 11718.75
    // KB, shown as "11.4 MB".
    if (bytes < 10 * 1024) return grouped(bytes) + " bytes";
    char text[32];
    double kb = static_cast<double>(bytes) / 1024;
    if (kb < 10 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", kb);
    else
        std::snprintf(text, sizeof text, "%.1f MB", kb / 1024);
    return text;
}

}  // namespace

std::string progress_text(const build_progress& progress) {
    return grouped(progress.entries_read) + " entries read, " + grouped(progress.folders_done) +
           " folders done, " + byte_text(progress.bytes_written) + " written";
}

progress_line::progress_line(const build_progress& progress) : progress_(progress) {
    if (standard_error_is_terminal()) watcher_ = std::thread([this] { watch(); });
}

progress_line::~progress_line() {
    if (!watcher_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    // Joined before the clearing write, so the watcher cannot draw over the cleared line.
    watcher_.join();
    if (shown_ > 0) std::fprintf(stderr, "\r%s\r", std::string(shown_, ' ').c_str());
    std::fflush(stderr);
}

void progress_line::watch() {
    using namespace std::chrono;
    std::unique_lock<std::mutex> lock(mutex_);
    // Stays silent for the first second; a build that ends sooner returns here without drawing
    // anything.
    if (wake_.wait_for(lock, seconds(1), [this] { return done_; })) return;
    do {
        std::string text = progress_text(progress_);
        std::size_t width = text.size();
        // Pads with spaces up to the longest line drawn so far, so a shorter text leaves no stale
        // characters behind.
        if (text.size() < shown_) text += std::string(shown_ - text.size(), ' ');
        std::fprintf(stderr, "\r%s", text.c_str());
        std::fflush(stderr);
        shown_ = std::max(shown_, width);
    } while (!wake_.wait_for(lock, milliseconds(100), [this] { return done_; }));
}

}  // namespace brevano
