#include "prover/client/heartbeat.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "kestro/utils/log.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kShortestTimeLimit{1000};

std::chrono::milliseconds period() {
    return std::chrono::milliseconds(heartbeat_interval);
}

}  // namespace

std::chrono::milliseconds heartbeat_time_limit(std::chrono::milliseconds period) {
    return std::max(period, kShortestTimeLimit);
}

Heartbeat::Heartbeat(Heartbeat&& other) noexcept
    : sender_(std::exchange(other.sender_, nullptr)), token_(other.token_) {}

Heartbeat& Heartbeat::operator=(Heartbeat&& other) noexcept {
    if (this != &other) {
        stop();
        sender_ = std::exchange(other.sender_, nullptr);
        token_ = other.token_;
    }
    return *this;
}

Heartbeat::~Heartbeat() {
    stop();
}

void Heartbeat::stop() {
    if (sender_ != nullptr) {
        std::exchange(sender_, nullptr)->end(token_);
    }
}

HeartbeatSender::HeartbeatSender(ApiClient& client)
    : client_(client), scheduler_(kestro::utils::interruptible_thread([this] { schedule(); })) {}

HeartbeatSender::~HeartbeatSender() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify();
    work_.notify_all();
    scheduler_.join();
    // Only the thread of the schedule adds request threads.
    for (std::thread& sender : senders_) {
        sender.join();
    }
}

Heartbeat HeartbeatSender::start(int job_id) {
    const std::chrono::milliseconds first = period();
    std::uint64_t token;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        token = next_token_++;
        beats_.emplace(token,
                       Beat{job_id, first.count() == 0 ? Clock::time_point::max() : Clock::now() + first});
    }
    changed_.notify();
    return Heartbeat(*this, token);
}

void HeartbeatSender::end(std::uint64_t token) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = beats_.find(token);
    if (found == beats_.end()) {
        return;
    }
    found->second.ended = true;
    // A beat whose request is queued or on its way goes when that is over.
    if (!found->second.sending) {
        beats_.erase(found);
    }
}

void HeartbeatSender::schedule() {
    while (true) {
        unsigned long wait = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closing_) {
                return;
            }
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (auto& [token, beat] : beats_) {
                if (beat.sending || beat.ended) {
                    continue;
                }
                if (beat.due > now) {
                    next = std::min(next, beat.due);
                    continue;
                }
                beat.sending = true;
                due_.push_back(token);
                // Due times keep to the job's own period; after a request that ended late the next is one
                // period from now rather than a burst that catches up.
                const Clock::time_point following = beat.due + period();
                beat.due = following > now ? following : now + period();
            }
            // Each queued beat has a request thread free to take it, so that no request waits for another.
            while (idle_senders_ < due_.size()) {
                senders_.push_back(kestro::utils::interruptible_thread([this] { send_due(); }));
                ++idle_senders_;
            }
            if (next != Clock::time_point::max()) {
                wait = static_cast<unsigned long>(
                    std::max<long>(1, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
            }
        }
        work_.notify_all();
        try {
            // 0 waits without a time limit, for a change.
            kestro::utils::InterruptTimer::Global().wait_for_event(wait, &changed_);
        } catch (const kestro::utils::InterruptError&) {
            // From the stop on nothing more is sent.
            return;
        }
    }
}

void HeartbeatSender::send_due() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        if (due_.empty()) {
            if (closing_) {
                return;
            }
            work_.wait(lock);
            continue;
        }
        const std::uint64_t token = due_.front();
        due_.pop_front();
        --idle_senders_;
        Beat& beat = beats_.at(token);
        if (beat.ended || closing_) {
            beat.sending = false;
            if (beat.ended) {
                beats_.erase(token);
            }
            ++idle_senders_;
            continue;
        }
        const int job_id = beat.job_id;
        lock.unlock();

        NodeFailure failure;
        const bool sent =
            client_.working_on(job_id, prover_name, &failure, heartbeat_time_limit(period())) == 0;

        lock.lock();
        ++idle_senders_;
        Beat& after = beats_.at(token);
        after.sending = false;
        // A request that the stop cut short tells nothing about the node.
        const bool tell = !sent && !after.told && !kestro::utils::is_interrupted();
        after.told = after.told || tell;
        if (after.ended) {
            beats_.erase(token);
        }
        lock.unlock();
        if (tell) {
            LOG(WARNING) << "Heartbeat of block: " << job_id << " to " << client_.server_url()
                         << " failed: " << failure.reason;
        }
        // The next request of the beat may be due already.
        changed_.notify();
        lock.lock();
    }
}

}  // namespace pelm::client
