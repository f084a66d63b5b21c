/*
 * Runs the node client. run_prover_client checks each url, takes the CUDA device count as
 * pool_size, raises the per-poll job count to it and sizes the engine's pool of block_size to one
 * prover per device. It then loops on run_poll_cycle until the stop. Each cycle takes the job list
 * of the first node that has jobs, saves witness copies when asked, and proves the jobs in batches
 * of at most pool_size threads, each given a device slot. pool_size is written once at start,
 * before any job thread reads it.
 */
#include "prover/client/client.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/client_options.hpp"
#include "prover/client/job_poll.hpp"
#include "prover/client/node_list.hpp"
#include "prover/client/node_url.hpp"
#include "prover/client/prover_job.hpp"
#include "prover/client/witness_copies.hpp"
#include "prover/gpu_info.hpp"
#include "prover/task_pool.hpp"

namespace pelm::client {

int pool_size = 1;

namespace {

// Must run after pool_size holds the device count, since it surveys devices 0 .. pool_size - 1.
// The versions print as their own integer arithmetic: a capability of 75 prints "7.5", and a
// driver value of 12020 prints "12.2" (12020 / 1000 = 12, (12020 % 100) / 10 = 2).
void log_devices() {
    LOG(INFO) << "Please NOTE: You have turned on the GPU!";
    for (int device = 0; device < pool_size; ++device) {
        int capability = 0;
        int runtime = 0;
        int driver = 0;
        InitGpuProperties(device, &capability, &runtime, &driver);
        LOG(INFO) << "GPU " << device << ", GPU Compute Capability: " << capability / 10 << "."
                  << capability % 10 << ", Driver API Version: " << driver / 1000 << "."
                  << (driver % 100) / 10 << ", Runtime API Version: " << runtime / 1000 << "."
                  << (runtime % 100) / 10;
    }
}

}  // namespace

bool run_poll_cycle(NodeList& nodes) {
    // With no jobs the returned client is the last one asked, so it is used only when jobs is not
    // empty.
    auto [jobs, api_client] = require_prover_job(nodes.clients(), prover_name, block_size, job_number);
    if (jobs.empty()) {
        return false;
    }
    CHECK(api_client != nullptr);
    // Finds the Node whose client handed out the list, so every proof goes back to that node.
    Node& node = nodes.node_of(api_client);
    kestro::utils::interrupt_point();
    if (!save_dir.empty()) {
        save_witnesses(save_dir, jobs);
    }
    // Joined in slot order, and also when this step unwinds, so no job thread outlives the job list it
    // refers to.
    kestro::utils::ThreadGroup batch;
    batch.reserve(static_cast<size_t>(pool_size));
    for (ProverJob& job : jobs) {
        kestro::utils::interrupt_point();
        // The slot is the thread count of the current batch. With pool_size 2 and three jobs, the
        // slots are 0 and 1, then 0 again after the join.
        const int slot = static_cast<int>(batch.size());
        batch.start(kestro::utils::interruptible_thread(run_prover_job, std::ref(job), std::ref(node), slot));
        if (batch.size() >= static_cast<size_t>(pool_size)) {
            batch.join();
        }
    }
    // Joins the last batch, which may be smaller than pool_size.
    batch.join();
    return true;
}

void run_prover_client() {
    if (!client_enable) {
        return;
    }
    // A url that cannot reach its node ends the start before the engine's keys are made, which may take
    // minutes.
    for (const std::string& url : server_urls) {
        parse_node_url(url);
    }
    pool_size = GetGPUDeviceCount();
    if (pool_size <= 0) {
        throw std::runtime_error(
            "no CUDA device: the prover client has no device to prove on and asks no node for jobs");
    }
    // One poll can then fill every device. With 4 devices and number 1, four jobs are asked for.
    if (job_number < static_cast<unsigned int>(pool_size)) {
        job_number = static_cast<unsigned int>(pool_size);
    }
    log_devices();

    // Checked only after the device checks, so with no device the runtime_error comes first.
    CHECK_OP(0, <, block_size) << "block size should be set manually for client mode";
    TaskPool::Global().get(block_size)->resize(static_cast<unsigned long>(pool_size));
    kestro::utils::interrupt_point();

    const auto nodes = std::make_shared<NodeList>(server_urls);
    stop_at_exit(nodes);
    if (!save_dir.empty()) {
        make_save_dir(save_dir);
    }

    LOG(INFO) << "Start prover client work cycle";
    while (true) {
        kestro::utils::interrupt_point();
        // A false result means no node had a job. Only then does the loop pause for cycle_wait;
        // after a poll with jobs it polls again at once.
        if (!run_poll_cycle(*nodes)) {
            LOG(INFO) << "Server no matched job size: " << block_size << ", wait ...";
            kestro::utils::InterruptTimer::Global().wait_for_event(cycle_wait, nullptr);
        }
    }
}

}  // namespace pelm::client
