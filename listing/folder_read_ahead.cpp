#include "listing/folder_read_ahead.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace brevano {

folder_level::folder_level(folder_level&& other) noexcept
    : path(std::move(other.path)), trail(std::move(other.trail)), entries(std::move(other.entries)),
      folder(other.folder), walked(other.walked), subfolders(std::move(other.subfolders)),
      totals(std::move(other.totals)), order(other.order) {
    other.folder = os::invalid_folder;
}

folder_level& folder_level::operator=(folder_level&& other) noexcept {
    if (this == &other) return *this;
    if (folder != os::invalid_folder) os::close_folder(folder);
    path = std::move(other.path);
    trail = std::move(other.trail);
    entries = std::move(other.entries);
    folder = other.folder;
    other.folder = os::invalid_folder;
    walked = other.walked;
    subfolders = std::move(other.subfolders);
    totals = std::move(other.totals);
    order = other.order;
    return *this;
}

folder_level::~folder_level() {
    if (folder != os::invalid_folder) os::close_folder(folder);
}

namespace {

// Levels waiting at most: each holds an open folder.
constexpr std::size_t most_waiting = 8;
// A thread that waits is woken for a few levels at a time, not for each:
// waking a thread costs about what reading or writing a small folder does.
constexpr std::size_t wake_batch = most_waiting / 2;

struct level_queue {
    std::mutex mutex;
    std::condition_variable room;    // for the reader, waiting while the queue is full
    std::condition_variable levels;  // for the taker, waiting for levels
    std::deque<folder_level> waiting;
    bool reader_waits = false;
    bool taker_waits = false;
    bool read_done = false;
    bool taker_gone = false;  // nothing is taken any more: levels put are dropped
    bool whole = false;

    void put(folder_level&& level) {
        std::unique_lock<std::mutex> lock(mutex);
        if (waiting.size() >= most_waiting && !taker_gone) {
            reader_waits = true;
            room.wait(lock, [this] { return waiting.size() <= most_waiting - wake_batch || taker_gone; });
            reader_waits = false;
        }
        if (taker_gone) return;
        waiting.push_back(std::move(level));
        if (taker_waits && waiting.size() >= wake_batch) levels.notify_one();
    }

    void finish(bool read_whole) {
        std::lock_guard<std::mutex> lock(mutex);
        whole = read_whole;
        read_done = true;
        levels.notify_one();
    }

    // The next level; false when the read is done and every level taken.
    bool next(folder_level& out) {
        std::unique_lock<std::mutex> lock(mutex);
        if (waiting.empty() && !read_done) {
            taker_waits = true;
            levels.wait(lock, [this] { return read_done || waiting.size() >= wake_batch; });
            taker_waits = false;
        }
        if (waiting.empty()) return false;
        out = std::move(waiting.front());
        waiting.pop_front();
        if (reader_waits && waiting.size() <= most_waiting - wake_batch) room.notify_one();
        return true;
    }

    // Nothing more is taken: the reader drops what it puts from now on.
    void leave() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            taker_gone = true;
            waiting.clear();
        }
        room.notify_one();
    }
};

}  // namespace

bool read_folders_ahead(const std::function<bool(const level_put& put)>& read,
                        const std::function<void(folder_level& level)>& take) {
    level_queue queue;
    std::thread reader;
    try {
        reader = std::thread([&queue, &read] {
            bool whole = false;
            try {
                whole = read([&queue](folder_level&& level) { queue.put(std::move(level)); });
            } catch (...) {
                // the read ends: what was put is still taken, and the walk counts as cut short
            }
            queue.finish(whole);
        });
    } catch (const std::system_error&) {
        // no second thread: each level is taken as soon as it is read
        return read([&take](folder_level&& level) {
            folder_level taken(std::move(level));
            take(taken);
        });
    }
    struct join_on_exit {
        level_queue& queue;
        std::thread& reader;
        ~join_on_exit() {
            queue.leave();
            reader.join();
        }
    } join{queue, reader};
    for (;;) {
        folder_level level;
        if (!queue.next(level)) break;
        take(level);
    }
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.whole;
}

}  // namespace brevano
