#include "prover/client/heartbeat.hpp"

#include <functional>
#include <string>

#include "kestro/utils/thread.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

void send_heartbeats(ApiClient& client, int job_id, kestro::utils::KSEvent& job_done) {
    kestro::utils::InterruptTimer& timer = kestro::utils::InterruptTimer::Global();
    while (timer.wait_for_event(heartbeat_interval, &job_done)) {
        client.working_on(job_id, prover_name);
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
