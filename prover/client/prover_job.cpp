#include "prover/client/prover_job.hpp"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/block_size.hpp"
#include "prover/client/client_options.hpp"
#include "prover/client/heartbeat.hpp"
#include "prover/client/proof_check.hpp"
#include "prover/engine_options.hpp"
#include "prover/proof_task.hpp"
#include "prover/task_pool.hpp"

namespace pelm::client {

namespace {

// The engine proves a witness at its own transaction count. A witness of another count than the job's
// size would have it build keys and provers of a size nobody asked for, and be published as a block of
// the wrong size; in strict mode the prover serves its block size alone.
void check_job_size(const ProverJob& job) {
    const unsigned long transactions = block_size_of(job.witness);
    if (transactions != job.size) {
        throw std::invalid_argument("job size " + std::to_string(job.size) + " does not match the " +
                                    std::to_string(transactions) + " transactions of its witness");
    }
    if (strict_mode && job.size != block_size) {
        throw std::invalid_argument("job size " + std::to_string(job.size) + " is not the block size " +
                                    std::to_string(block_size) + " of this prover in strict mode");
    }
}

// The witness came from a node: whatever the engine refuses about it, or about the pool its size needs,
// fails this job alone; the other jobs and the service go on.
void prove(ProofTask& task) {
    try {
        TaskPool::Global().process(task);
    } catch (const kestro::utils::InterruptError&) {
        throw;
    } catch (const std::exception& e) {
        task.success = false;
        task.error = e.what();
    }
}

}  // namespace

void run_prover_job(ProverJob& job, Node& node, int device) {
    LOG(INFO) << "Proof generate for block: " << job.id;
    CHECK_OP(0, <, block_size) << "block size should be set manually for client mode";
    try {
        check_job_size(job);
    } catch (const std::invalid_argument& e) {
        LOG(ERROR) << "Fail to genearte the proof with error: " << e.what();
        return;
    }

    ProofTask task;
    task.name = "server_" + node.client.server_url() + "_block_" + std::to_string(job.id);
    task.witness = &job.witness;
    task.device = device;
    Heartbeat heartbeat = node.heartbeats.start(job.id);
    prove(task);
    if (!task.success) {
        heartbeat.stop();
        kestro::utils::interrupt_point();
        LOG(ERROR) << "Fail to genearte the proof with error: " << task.error;
        return;
    }
    LOG(INFO) << "Proof generate succeed for block: " << job.id;
    // The heartbeat goes on while the proof is offered, so that the node keeps the job with this prover
    // through an outage of its own.
    node.publisher.publish(ProverOutputRequest{job.id, job.size, task.proof, task.public_data},
                           std::move(heartbeat));
    if (is_verify) {
        if (verify_block_proof(job.size, task.proof)) {
            LOG(INFO) << "Proof verified succeed";
        } else {
            LOG(ERROR) << "Proof verified failed";
        }
    }
}

}  // namespace pelm::client
