#ifndef PROVER_PROOF_TASK_HPP_
#define PROVER_PROOF_TASK_HPP_

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pelm {

/// The `device` of a task that names none: the engine proves it on the device of the prover it is given
/// and writes that device into the task.
constexpr int kAnyDevice = -1;

/// One proof request and its result. The front end owns the record (usually a local of its thread), fills
/// `name`, `witness` and `device`, and passes it by reference through the engine, which fills the result
/// fields on the same thread; no lock guards it, so one task belongs to one call at a time.
struct ProofTask {
    /// Shown in log lines.
    std::string name;
    /// The block witness JSON; not owned, and it must outlive the engine call.
    const nlohmann::json* witness = nullptr;
    /// True only when a proof was produced; then `proof` and `public_data` hold it.
    bool success = false;
    /// The proof as JSON text.
    std::string proof;
    /// The block's public data as lower-case hexadecimal.
    std::string public_data;
    /// Why no proof was produced.
    std::string error;
    /// CUDA device index on which this proof runs, or kAnyDevice to let the engine choose.
    int device = 0;
};

}  // namespace pelm

#endif  // PROVER_PROOF_TASK_HPP_
