#include "platform/posix/split_work.h"

#include <atomic>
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

// One helper thread for the life of the process. It sleeps between jobs and
// is woken for each: a helper that kept looking for the next job, and a
// caller that kept asking whether the helper was done, spent more processor
// time spinning than the shared status calls saved whenever the second core
// was busy with other work, which is when a listing's time counts most.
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            done_ = false;
        }
        wake_.notify_one();
        job();
        std::unique_lock<std::mutex> lock(mutex_);
        // All done here while the helper never got to it (a busy machine):
        // take the job back rather than wait for the helper to be scheduled.
        if (job_ == &job) {
            job_ = nullptr;
            return;
        }
        finished_.wait(lock, [this] { return done_; });
    }

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
            if (stopping_) return;
            const std::function<void()>* job = job_;
            job_ = nullptr;
            lock.unlock();
            (*job)();
            lock.lock();
            done_ = true;
            finished_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = true;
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
