#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVER_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVER_HPP_

#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/prover_context.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proof.hpp"

namespace libsnark {

// The Groth16 prover on the GPU; only the BN254 bundle libff::mcl_bn128_pp has one.
template <typename ppT>
r1cs_gg_ppzksnark_zok_proof<ppT> r1cs_gg_ppzksnark_zok_prover(
    ProverContext<ppT>& context, const std::vector<typename ppT::Fp_type>& values);

// The proof of the full assignment `values` (nv + 1 entries, entry 0 the constant one) of context.cs
// with context.pk, without blinding: A = alpha_g1 + sum of the A query, B = beta_g2 + sum of the B query,
// C = sum of the H query + sum of the L query. The same assignment and key always give the same proof.
//
// H comes from the GPU witness map on the calling thread; then four threads, one per query (A, H and L in
// G1, B in G2), each with its own CUDA stream and buffers on device context.config.device, run the
// multi-exponentiations at the same time. The streams and buffers live in context.gpu, made at the first
// proof on a device and kept for the next proofs on it (a proof on another device replaces them).
// Overwrites context.aA, aB, aH and exponents, fills context.gpu and changes nothing else of the context;
// reads pk, cs, values and the domain, which must not change meanwhile. Opens the timing
// blocks "Call to r1cs_gg_ppzksnark_zok_prover" and its steps; always prints the three proof-size lines
// ("* G1 elements in proof: 2", "* G2 elements in proof: 1", "* Proof size in bits: 1019") after the
// indentation.
//
// Failure, by exception, with the process going on: std::invalid_argument when the key does not fit cs
// and the domain (H query shorter than m - 1, L query not one point per auxiliary variable), values
// does not cover the variables or a query has more than gpu::kMaxDeviceElements entries, and what the
// witness map refuses; std::runtime_error before any GPU work when the device cannot run this build's
// kernels (gpu::require_device_code); std::runtime_error when H has a non-zero
// coefficient at m - 1 or m, which happens only for an assignment that does not satisfy cs; any exception
// of a query thread (a window width the GPU method does not serve, a failed toolkit scan or sort), after
// every thread has ended and its stream has drained, the first in the order A, H, L, B;
// gpu::gpu_alloc_error (a std::bad_alloc saying how many bytes of which memory on which device) when the
// device refuses memory or a stream the proof needs, in building context.gpu, in the witness map or in a
// query thread. After any of these the context stays usable: a record that could not grow is left empty
// and the next proof allocates it again, with the timing blocks closed. Any other CUDA failure in a checked
// runtime call, a kernel launch or a wait for results ends the process, so no proof is returned from work
// that failed.
template <>
r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp> r1cs_gg_ppzksnark_zok_prover<libff::mcl_bn128_pp>(
    ProverContext<libff::mcl_bn128_pp>& context, const std::vector<libff::mcl_bn128_Fr>& values);

}  // namespace libsnark

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVER_HPP_
