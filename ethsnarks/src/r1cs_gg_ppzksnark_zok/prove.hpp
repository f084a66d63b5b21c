#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVE_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVE_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/prover_context.hpp"

namespace ethsnarks {

/// The proof JSON (proof_to_json) of the filled protoboard `pb` under the context's key: the proof of
/// pb's whole value vector by the GPU prover (libsnark::r1cs_gg_ppzksnark_zok_prover), with "input" the
/// values of the primary inputs 1 .. primary_input_size in order. ctx.cs must be pb's constraint system
/// and pb must satisfy it. Modifies ctx's scratch vectors only; pb is only read.
/// Failure: what the prover throws (a key that does not fit, an unsatisfied system, a device without code
/// for this build, a failed query thread, device or pinned memory refused: gpu::gpu_alloc_error); the
/// process goes on and ctx serves the next proof. Any other failed GPU launch or runtime call ends the
/// process.
std::string prove(libsnark::ProverContext<libff::mcl_bn128_pp>& ctx, ProtoboardT& pb);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVE_HPP_
