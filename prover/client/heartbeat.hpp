#ifndef PROVER_CLIENT_HEARTBEAT_HPP_
#define PROVER_CLIENT_HEARTBEAT_HPP_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "kestro/utils/interrupt.hpp"
#include "prover/client/api_client.hpp"

namespace pelm::client {

class HeartbeatSender;

/// The longest a heartbeat request may take for the period `period`: the period, but at least a second,
/// so that a node on a busy machine still answers a short period in time. The node client's limit on
/// every request (NodeLimits::whole) bounds it too.
std::chrono::milliseconds heartbeat_time_limit(std::chrono::milliseconds period);

/// One job's heartbeat with its node's HeartbeatSender, from HeartbeatSender::start until stop() or its
/// destruction. Moved, not copied; a default-constructed or moved-from heartbeat is none. The sender must
/// outlive it. One thread at a time uses a heartbeat.
class Heartbeat {
  public:
    Heartbeat() = default;
    Heartbeat(Heartbeat&& other) noexcept;
    Heartbeat& operator=(Heartbeat&& other) noexcept;
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;
    /// stop().
    ~Heartbeat();

    /// Ends the heartbeat: no "/working_on" of it starts afterwards. Never waits for a request: one
    /// already on its way ends by itself. Idempotent.
    void stop();

  private:
    friend class HeartbeatSender;
    Heartbeat(HeartbeatSender& sender, std::uint64_t token) : sender_(&sender), token_(token) {}

    HeartbeatSender* sender_ = nullptr;
    std::uint64_t token_ = 0;
};

/// Tells one node that its jobs are still worked on: every job in proof, or whose proof waits for the
/// node, has a Heartbeat here, and each gets its own "/working_on" with its job id and the option `name`
/// every `heartbeat` milliseconds (the option, read again for each request; 0 sends none), the first one
/// period after its start. The requests of different jobs go out side by side, each over a connection of
/// its own and ended after heartbeat_time_limit of the period, so each job keeps its period while the
/// node answers within one, however many jobs there are, and a node that never answers costs only its
/// own heartbeats. A request still on its way when its job's next one is due delays that one until it
/// ends. The first failed "/working_on" of a heartbeat gives the WARNING line "Heartbeat of block: " + job
/// id + " to " + the node's url + " failed: " + the reason (NodeFailure); later ones are not logged. From
/// the stop procedure on, nothing more is sent.
///
/// A thread of the sender's own keeps the schedule; the requests run on threads it adds as they are
/// needed (as many as requests are on their way at once) and keeps for later ones. Thread-safe. Neither
/// copied nor moved. The client must outlive the sender.
class HeartbeatSender {
  public:
    /// Starts the thread of the schedule. Sends nothing.
    explicit HeartbeatSender(ApiClient& client);

    /// Sends nothing more and waits for the requests on their way (each within its time limit; the
    /// client's stop ends them at once). No Heartbeat of the sender may be left.
    ~HeartbeatSender();

    HeartbeatSender(const HeartbeatSender&) = delete;
    HeartbeatSender& operator=(const HeartbeatSender&) = delete;

    /// Starts the heartbeat of job `job_id`.
    Heartbeat start(int job_id);

  private:
    friend class Heartbeat;

    struct Beat {
        int job_id;
        std::chrono::steady_clock::time_point due;
        // A request of the beat is queued or on its way.
        bool sending = false;
        bool ended = false;
        // Its first failure has been logged.
        bool told = false;
    };

    void end(std::uint64_t token);
    // Body of the thread of the schedule: queues every beat that is due for a request thread.
    void schedule();
    // Body of a request thread.
    void send_due();

    ApiClient& client_;
    std::mutex mutex_;
    std::map<std::uint64_t, Beat> beats_;
    std::uint64_t next_token_ = 0;
    // Beats due, for the request threads.
    std::deque<std::uint64_t> due_;
    std::condition_variable work_;
    std::size_t idle_senders_ = 0;
    std::vector<std::thread> senders_;
    bool closing_ = false;
    // Wakes the thread of the schedule for a change of the beats or the end.
    kestro::utils::KSEvent changed_;
    // Last, so that it starts after the state it uses.
    std::thread scheduler_;
};

}  // namespace pelm::client

#endif  // PROVER_CLIENT_HEARTBEAT_HPP_
