/*
 * Verifies a proof with the verification key of its block size's pool, turning any failure other
 * than the stop into false with a warning.
 */
#include "prover/client/proof_check.hpp"

#include <exception>
#include <memory>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/block_pool.hpp"
#include "prover/proof_verification.hpp"
#include "prover/task_pool.hpp"

namespace pelm::client {

bool verify_block_proof(unsigned long block_size, const std::string& proof_json) {
    try {
        const std::shared_ptr<BlockPool> pool = TaskPool::Global().get(block_size);
        return proof_verifies(pool->processed_verification_key(), proof_json);
    } catch (const kestro::utils::InterruptError&) {
        throw;
    } catch (const std::exception& e) {
        LOG(WARNING) << "cannot verify a proof of block size " << block_size << ": " << e.what();
        return false;
    }
}

}  // namespace pelm::client
