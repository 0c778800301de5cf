/*
 * Collects the outcomes of a run's listings in the order they are added, while a worker thread
 * started by the first deferred add runs the deferred finish steps. A deferred step gets an
 * outcome slot at once, marked build_ok, and the worker overwrites that slot with the step's own
 * result, so the order holds. Adders block once 16 steps wait, until the queue is down to 12. The
 * worker sleeps until 4 steps wait, take_all flushes, or stop is called. On stop it still finishes
 * every queued step before returning.
 */
#include "listing/listing_outcomes.h"

#include <system_error>

namespace brevano {

listing_outcomes::~listing_outcomes() { stop(); }

void listing_outcomes::add(const kkval& folder, build_result code) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes_.emplace_back(folder, code);
}

void listing_outcomes::add(const kkval& folder, finish_step finish) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The thread is tried only once. If creating it fails, started_ stays true, so later adds do
    // not retry and run their steps inline.
    if (!started_) {
        started_ = true;
        try {
            thread_ = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            // no second thread: every step is done here
        }
    }
    if (!thread_.joinable()) {
        // The lock is released before finish runs, because the add below takes the mutex again.
        lock.unlock();
        const build_result code = finish();
        add(folder, code);
        return;
    }
    if (waiting_.size() >= most_waiting) {
        adder_waits_ = true;
        // With 16 and 4, the adder resumes once 12 steps wait, so it is woken after a batch of
        // steps rather than after each one.
        room_.wait(lock, [this] { return waiting_.size() <= most_waiting - wake_batch; });
        adder_waits_ = false;
    }
    // The index stays valid because outcomes_ only grows until take_all swaps it out, and that
    // happens only when no step is waiting or busy.
    outcomes_.emplace_back(folder, build_ok);
    waiting_.push_back(step{outcomes_.size() - 1, std::move(finish)});
    if (worker_waits_ && waiting_.size() >= wake_batch) steps_.notify_one();
}

void listing_outcomes::work() {
    // worth waking for: a few steps, or any step when the run waits for all,
    // or the end
    auto ready = [this] {
        return waiting_.size() >= wake_batch || (flushing_ && !waiting_.empty()) || stopping_;
    };
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!ready()) {
            worker_waits_ = true;
            steps_.wait(lock, ready);
            worker_waits_ = false;
        }
        if (waiting_.empty()) return;  // stopping, with nothing left to do
        step next = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        // Notifies on the same threshold the adder waits for, so a waiting adder is never left
        // asleep with room free.
        if (adder_waits_ && waiting_.size() <= most_waiting - wake_batch) room_.notify_one();
        lock.unlock();
        const build_result code = next.finish();
        next.finish = nullptr;  // what the step held is released here
        lock.lock();
        outcomes_[next.outcome].second = code;
        busy_ = false;
        if (waiting_.empty()) idle_.notify_all();
    }
}

void listing_outcomes::take_all(const reporter& report) {
    std::vector<std::pair<kkval, build_result>> done;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        flushing_ = true;
        steps_.notify_one();
        idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
        flushing_ = false;
        done.swap(outcomes_);
    }
    for (const auto& outcome : done) report(outcome.first, outcome.second);
}

void listing_outcomes::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    steps_.notify_one();
    if (thread_.joinable()) thread_.join();
}

}  // namespace brevano
