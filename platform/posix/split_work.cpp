#include "platform/posix/split_work.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brevano {
namespace os {

namespace {

// Below this many items a hand-over costs more than it saves.
constexpr std::size_t least_to_split = 48;
// Items taken at a time: small enough to even out, large enough that the
// shared counter is not the bottleneck.
constexpr std::size_t chunk = 16;

// How long the helper keeps looking for the next job before it sleeps. A
// walk hands over a job per folder, a few hundred microseconds apart: waking
// a sleeping thread for each cost about as much as the job saved.
constexpr auto keep_looking = std::chrono::microseconds(300);

// One helper thread for the life of the process, given each job through an
// atomic slot; it sleeps only when no job came for a while.
class helper {
public:
    helper() : thread_([this] { serve(); }) {}
    ~helper() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Runs job on the helper while the caller runs it too; returns when the
    // helper's call has returned, or at once when the helper had not taken
    // it up by the time the caller's own call returned.
    void run_beside(const std::function<void()>& job) {
        done_.store(false);
        job_.store(&job);
        if (sleeping_.load()) {
            std::lock_guard<std::mutex> lock(mutex_);
            wake_.notify_one();
        }
        job();
        // All done here while the helper never got to it (a busy machine):
        // take the job back rather than wait for the helper to be scheduled.
        const std::function<void()>* expected = &job;
        if (job_.compare_exchange_strong(expected, nullptr)) return;
        for (int spin = 0; !done_.load(); ++spin) {
            if (spin > 1000) {
                std::unique_lock<std::mutex> lock(mutex_);
                finished_.wait(lock, [this] { return done_.load(); });
                return;
            }
            std::this_thread::yield();
        }
    }

private:
    void serve() {
        for (;;) {
            const std::function<void()>* job = nullptr;
            const auto until = std::chrono::steady_clock::now() + keep_looking;
            while (std::chrono::steady_clock::now() < until) {
                if (job_.load() != nullptr && (job = job_.exchange(nullptr)) != nullptr) break;
            }
            if (!job) {
                std::unique_lock<std::mutex> lock(mutex_);
                sleeping_.store(true);
                wake_.wait(lock, [this] { return stopping_ || job_.load() != nullptr; });
                sleeping_.store(false);
                if (stopping_) return;
                continue;
            }
            (*job)();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_.store(true);
            }
            finished_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::atomic<const std::function<void()>*> job_{nullptr};
    std::atomic<bool> done_{true};
    std::atomic<bool> sleeping_{false};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

void split_work(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    static const bool two_cores = std::thread::hardware_concurrency() > 1;
    if (count < least_to_split || !two_cores) {
        work(0, count);
        return;
    }
    // One job at a time: a second caller meanwhile works alone.
    static std::mutex one_job;
    std::unique_lock<std::mutex> own(one_job, std::try_to_lock);
    if (!own.owns_lock()) {
        work(0, count);
        return;
    }
    static helper second;
    std::atomic<std::size_t> next{0};
    std::function<void()> share = [&] {
        for (;;) {
            std::size_t begin = next.fetch_add(chunk);
            if (begin >= count) return;
            work(begin, begin + chunk < count ? begin + chunk : count);
        }
    };
    second.run_beside(share);
}

}  // namespace os
}  // namespace brevano
