#include "prover/client/heartbeat.hpp"

#include <functional>
#include <string>

#include "kestro/utils/log.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

void send_heartbeats(ApiClient& client, int job_id, kestro::utils::KSEvent& job_done) {
    kestro::utils::InterruptTimer& timer = kestro::utils::InterruptTimer::Global();
    // A node that is down fails every heartbeat; once is enough to tell.
    bool told = false;
    while (timer.wait_for_event(heartbeat_interval, &job_done)) {
        NodeFailure failure;
        if (client.working_on(job_id, prover_name, &failure) != 0 && !told) {
            LOG(WARNING) << "Heartbeat of block: " << job_id << " to " << client.server_url()
                         << " failed: " << failure.reason;
            told = true;
        }
    }
}

}  // namespace

Heartbeat::Heartbeat(ApiClient& client, int job_id)
    : thread_(kestro::utils::interruptible_thread(send_heartbeats, std::ref(client), job_id,
                                                  std::ref(job_done_))) {
    kestro::utils::register_thread(thread_, "block:" + std::to_string(job_id) + " heartbeat");
}

Heartbeat::~Heartbeat() {
    stop();
}

void Heartbeat::stop() {
    if (!thread_.joinable()) {
        return;
    }
    job_done_.notify();
    // The name is filed under the thread's id, which the join clears.
    kestro::utils::dead_thread(thread_);
    thread_.join();
}

}  // namespace pelm::client
