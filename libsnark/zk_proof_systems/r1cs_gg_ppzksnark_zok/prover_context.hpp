#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_PROVER_CONTEXT_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_PROVER_CONTEXT_HPP_

#include <memory>
#include <vector>

#include "libff/algebra/fields/bigint.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"

namespace libsnark {

// What the GPU prover keeps on its device from one proof to the next: the buffers and streams of the
// witness map and of the four multi-exponentiations. Defined with the prover, which creates it.
struct GpuProverState;

// Releases a GpuProverState: all its device and pinned memory and its streams.
struct GpuProverStateDeleter {
    void operator()(GpuProverState* state) const;
};

// The state one GPU prover keeps between proofs, filled member by member by its owner (the block
// prover) and handed to r1cs_gg_ppzksnark_zok_prover for every proof. With nv the number of variables of
// cs, ni its primary inputs and m the domain's size:
// - pk (borrowed, read-only while proofs run, may be shared by several provers): the proving key of cs;
// - cs (borrowed): the constraint system whose assignments are proven;
// - config: the prover settings; `device` names the CUDA device of the next proof;
// - domain: the staged FFT domain of size m > ni + the number of constraints (ethsnarks::get_domain);
// - exponents: max(nv + 1, m - 1) zero entries, the L query's exponent list;
// - aA, aB, aH: m + 1 entries each, every entry one; each proof overwrites them, aH then holds H;
// - gpu: left empty by the owner; the prover fills it at the first proof on a device and reuses it for the
//   following proofs on that device, so that they allocate nothing on the device (after a proof that was
//   refused memory, the next one allocates what is missing).
// A proof reads nothing an earlier proof left in the vectors or buffers. One proof at a time per context;
// not copyable.
template <typename ppT>
struct ProverContext {
    using FieldT = typename ppT::Fp_type;

    const r1cs_gg_ppzksnark_zok_proving_key_nozk<ppT>* pk = nullptr;
    const r1cs_constraint_system<FieldT>* cs = nullptr;
    Config config;
    std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain;
    std::vector<libff::bigint<4>> exponents;
    std::vector<FieldT> aA;
    std::vector<FieldT> aB;
    std::vector<FieldT> aH;
    std::unique_ptr<GpuProverState, GpuProverStateDeleter> gpu;
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_PROVER_CONTEXT_HPP_
