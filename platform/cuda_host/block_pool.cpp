#include "cuda_host/block_pool.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace cuda_host::detail {

namespace {

// Chunks per thread when a call has parts enough: a thread that starts late, or runs slowly because the
// machine is busy, leaves its share to the others.
constexpr std::int64_t kChunksPerThread = 4;

// One call of run_parts. Lives on its caller's stack until no helper works on it any more.
struct Job {
    const std::function<void(std::int64_t)>* part;
    std::int64_t count;
    std::int64_t chunk;
    std::atomic<std::int64_t> next{0};
    int helpers = 0;  // helpers that took it and have not given it back; guarded by the pool's mutex
    std::condition_variable helpers_gone;

    bool exhausted() const { return next.load(std::memory_order_relaxed) >= count; }

    std::int64_t chunks_left() const {
        const std::int64_t first = next.load(std::memory_order_relaxed);
        return first >= count ? 0 : (count - first + chunk - 1) / chunk;
    }

    // Runs chunks until none is left to take.
    void drain() {
        for (;;) {
            const std::int64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
            if (first >= count) {
                return;
            }
            const std::int64_t last = std::min(count, first + chunk);
            for (std::int64_t i = first; i < last; ++i) {
                (*part)(i);
            }
        }
    }
};

class Pool {
  public:
    Pool() : threads_(std::max(1, omp_get_max_threads())) {}

    int threads() const { return threads_; }

    void run(Job& job) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            start_helpers();
            jobs_.push_back(&job);
            call_helper();
        }
        job.drain();
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
        job.helpers_gone.wait(lock, [&job] { return job.helpers == 0; });
    }

    // Fork: the pool's lock is held across the fork, so that the child finds it free; the child has none
    // of the helper threads and starts its own.
    void before_fork() { mutex_.lock(); }
    void after_fork_in_parent() { mutex_.unlock(); }
    void after_fork_in_child() {
        started_ = 0;
        idle_ = 0;
        jobs_.clear();
        mutex_.unlock();
    }

  private:
    // Caller holds the lock.
    void start_helpers() {
        for (; started_ < threads_ - 1; ++started_) {
            std::thread([this] { serve(); }).detach();
        }
    }

    // Wakes one sleeping helper when some job has chunks left for more threads than work on it: helpers
    // wake one another in turn, so a short job wakes few, and no thread pays for waking them all. Caller
    // holds the lock.
    void call_helper() {
        if (idle_ == 0) {
            return;
        }
        for (const Job* job : jobs_) {
            if (job->chunks_left() > job->helpers + 1) {
                work_.notify_one();
                return;
            }
        }
    }

    // The job with parts left that the fewest helpers work on, or nullptr. Caller holds the lock.
    Job* pick() const {
        Job* best = nullptr;
        for (Job* job : jobs_) {
            if (!job->exhausted() && (best == nullptr || job->helpers < best->helpers)) {
                best = job;
            }
        }
        return best;
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            Job* const job = pick();
            if (job == nullptr) {
                ++idle_;
                work_.wait(lock);
                --idle_;
                continue;
            }
            ++job->helpers;
            call_helper();
            lock.unlock();
            job->drain();
            lock.lock();
            if (--job->helpers == 0) {
                job->helpers_gone.notify_one();
            }
        }
    }

    const int threads_;
    std::mutex mutex_;  // the fields below
    std::condition_variable work_;
    std::vector<Job*> jobs_;
    int started_ = 0;
    int idle_ = 0;
};

// Never destroyed: helpers sleep in it while the process exits.
Pool& pool() {
    static Pool* const p = new Pool;
    return *p;
}

}  // namespace

void run_parts(std::int64_t count, std::int64_t grain, const std::function<void(std::int64_t)>& part) {
    if (count <= 0) {
        return;
    }
    Pool& p = pool();
    const std::int64_t chunk =
        std::max(std::max<std::int64_t>(grain, 1),
                 (count + kChunksPerThread * p.threads() - 1) / (kChunksPerThread * p.threads()));
    const std::int64_t chunks = (count + chunk - 1) / chunk;
    if (chunks == 1 || p.threads() == 1) {
        for (std::int64_t i = 0; i < count; ++i) {
            part(i);
        }
        return;
    }
    Job job;
    job.part = &part;
    job.count = count;
    job.chunk = chunk;
    p.run(job);
}

int part_threads() {
    return pool().threads();
}

void block_pool_before_fork() {
    pool().before_fork();
}

void block_pool_after_fork_in_parent() {
    pool().after_fork_in_parent();
}

void block_pool_after_fork_in_child() {
    pool().after_fork_in_child();
}

}  // namespace cuda_host::detail
