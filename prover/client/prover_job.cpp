#include "prover/client/prover_job.hpp"

#include <exception>
#include <string>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/block_size.hpp"
#include "prover/client/client_options.hpp"
#include "prover/client/heartbeat.hpp"
#include "prover/client/proof_check.hpp"
#include "prover/client/proof_publication.hpp"
#include "prover/engine_options.hpp"
#include "prover/proof_task.hpp"
#include "prover/task_pool.hpp"

namespace pelm::client {

namespace {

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

void run_prover_job(ProverJob& job, ApiClient* client, int device) {
    LOG(INFO) << "Proof generate for block: " << job.id;
    CHECK_OP(0, <, block_size) << "block size should be set manually for client mode";

    ProofTask task;
    task.name = "server_" + client->server_url() + "_block_" + std::to_string(job.id);
    task.witness = &job.witness;
    task.device = device;
    {
        Heartbeat heartbeat(*client, job.id);
        prove(task);
    }
    kestro::utils::interrupt_point();

    if (!task.success) {
        LOG(ERROR) << "Fail to genearte the proof with error: " << task.error;
        return;
    }
    LOG(INFO) << "Proof generate succeed for block: " << job.id;
    // A proof exists, so the engine has read this size from the witness.
    const unsigned long size = block_size_of(job.witness);
    publish_proof(*client,
                  ProverOutputRequest{job.id, static_cast<unsigned int>(size), task.proof, task.public_data});
    if (is_verify) {
        if (verify_block_proof(size, task.proof)) {
            LOG(INFO) << "Proof verified succeed";
        } else {
            LOG(ERROR) << "Proof verified failed";
        }
    }
}

}  // namespace pelm::client
