#pragma once

// The outcomes of the listings of a run that writes one listing per folder,
// taken in the order of the walk. The last steps of a listing (renaming the
// complete file into place, deleting the file it replaced, noting it in the
// folder's record) mostly wait on the file system; they are done on a second
// thread while the run goes on with the next folder.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/kkval.h"
#include "listing/build_result.h"

namespace brevano {

class listing_outcomes {
public:
    using finish_step = std::function<build_result()>;
    using reporter = std::function<void(const kkval& folder, build_result code)>;

    listing_outcomes() = default;
    // Finishes every step handed over.
    ~listing_outcomes();
    listing_outcomes(const listing_outcomes&) = delete;
    listing_outcomes& operator=(const listing_outcomes&) = delete;

    // The outcome of the listing of folder, known now.
    void add(const kkval& folder, build_result code);
    // The outcome that finish gives, on the second thread (or at once, when
    // no thread can be had).
    void add(const kkval& folder, finish_step finish);
    // Waits for every step handed over, then calls report for every outcome
    // in the order they were added, and forgets them.
    void take_all(const reporter& report);

private:
    struct step {
        std::size_t outcome;
        finish_step finish;
    };
    // Steps waiting at most: each holds an open file and an open folder.
    static constexpr std::size_t most_waiting = 16;
    // A thread that waits is woken for a few steps at a time, not for each:
    // waking a thread costs about what a step does.
    static constexpr std::size_t wake_batch = 4;

    void work();
    void stop();

    std::vector<std::pair<kkval, build_result>> outcomes_;
    std::mutex mutex_;
    std::condition_variable steps_;  // for the thread: steps to do
    std::condition_variable room_;   // for the adder, waiting while too many steps wait
    std::condition_variable idle_;   // for take_all: every step done
    std::deque<step> waiting_;
    bool busy_ = false;  // the thread is doing a step
    bool worker_waits_ = false;
    bool adder_waits_ = false;
    bool flushing_ = false;  // take_all waits: do every step, however few
    bool stopping_ = false;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace brevano
