#ifndef PROVER_CLIENT_HEARTBEAT_HPP_
#define PROVER_CLIENT_HEARTBEAT_HPP_

#include <thread>

#include "kestro/utils/interrupt.hpp"
#include "prover/client/api_client.hpp"

namespace pelm::client {

/// Tells a node that a job is still being proved: a thread named "block:" + job id + " heartbeat" that
/// waits `heartbeat` milliseconds (the option, read again before every wait; 0 waits without limit) and
/// then sends "/working_on" with the job id and the option `name` through the job's node client, until
/// the heartbeat is stopped or the stop procedure begins. The first failed "/working_on" of the job gives
/// the WARNING line "Heartbeat of block: " + job id + " to " + the node's url + " failed: " + the reason
/// (NodeFailure); later ones are not logged.
///
/// Owned by one thread at a time: the job's, then, while the job's proof waits for its node, its
/// publisher's (ProofPublisher). stop() and the destructor are for the owner only. The node client must
/// outlive the heartbeat.
class Heartbeat {
  public:
    /// Starts the thread. The first "/working_on" leaves one interval later.
    Heartbeat(ApiClient& client, int job_id);

    /// stop().
    ~Heartbeat();

    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    /// Ends the thread and waits for it, including a "/working_on" it is sending (bounded by the node
    /// client's time limits): none leaves afterwards. Idempotent.
    void stop();

  private:
    kestro::utils::KSEvent job_done_;
    std::thread thread_;
};

}  // namespace pelm::client

#endif  // PROVER_CLIENT_HEARTBEAT_HPP_
