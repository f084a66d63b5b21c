#include "prover/client/request_watch.hpp"

#include <algorithm>
#include <utility>

namespace pelm {

namespace {

// The library's stop reaches only a socket that exists, and a request may be between its start and its
// connection when the abort comes, so an abort is repeated this often until the request has ended.
constexpr std::chrono::milliseconds kAbortRepeat{20};

}  // namespace

RequestWatch::RequestWatch() : thread_(&RequestWatch::run, this) {}

RequestWatch::~RequestWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::optional<RequestWatch::Ticket> RequestWatch::begin(std::chrono::steady_clock::time_point deadline,
                                                        std::function<void()> abort) {
    Ticket ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) {
            return std::nullopt;
        }
        ticket = next_ticket_++;
        watched_.emplace(ticket, Watched{deadline, std::move(abort), Verdict::kNone});
    }
    changed_.notify_all();
    return ticket;
}

RequestWatch::Verdict RequestWatch::end(Ticket ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = watched_.find(ticket);
    const Verdict verdict = found->second.verdict;
    watched_.erase(found);
    return verdict;
}

void RequestWatch::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void RequestWatch::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_) {
        const Clock::time_point now = Clock::now();
        Clock::time_point wake = Clock::time_point::max();
        for (auto& [ticket, request] : watched_) {
            if (request.verdict == Verdict::kNone) {
                if (stopped_) {
                    request.verdict = Verdict::kStopped;
                } else if (now >= request.deadline) {
                    request.verdict = Verdict::kTimedOut;
                }
            }
            if (request.verdict == Verdict::kNone) {
                wake = std::min(wake, request.deadline);
            } else {
                // Under the lock: end() cannot mark the request over meanwhile, so the abort reaches an
                // HTTP client that still exists.
                request.abort();
                wake = std::min(wake, now + kAbortRepeat);
            }
        }
        if (wake == Clock::time_point::max()) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, wake);
        }
    }
}

}  // namespace pelm
