#include "prover/client/request_watch.hpp"

#include <utility>

namespace pelm {

namespace {

// The library's stop reaches only a socket that exists, and a request may be between its start and its
// connection when the abort comes, so an abort is repeated this often until the request has ended.
constexpr std::chrono::milliseconds kAbortRepeat{20};

}  // namespace

RequestWatch::RequestWatch(std::function<void()> abort)
    : abort_(std::move(abort)), thread_(&RequestWatch::run, this) {}

RequestWatch::~RequestWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool RequestWatch::begin(std::chrono::steady_clock::time_point deadline) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) {
            return false;
        }
        in_flight_ = true;
        deadline_ = deadline;
        verdict_ = Verdict::kNone;
    }
    changed_.notify_all();
    return true;
}

RequestWatch::Verdict RequestWatch::end() {
    std::lock_guard<std::mutex> lock(mutex_);
    in_flight_ = false;
    return verdict_;
}

void RequestWatch::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void RequestWatch::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_) {
        if (!in_flight_) {
            changed_.wait(lock);
            continue;
        }
        if (!stopped_ && std::chrono::steady_clock::now() < deadline_) {
            changed_.wait_until(lock, deadline_);
            continue;
        }
        if (verdict_ == Verdict::kNone) {
            verdict_ = stopped_ ? Verdict::kStopped : Verdict::kTimedOut;
        }
        // Under the lock: end() cannot mark the request over meanwhile, so the abort cannot reach the
        // sender's next request.
        abort_();
        changed_.wait_for(lock, kAbortRepeat);
    }
}

}  // namespace pelm
