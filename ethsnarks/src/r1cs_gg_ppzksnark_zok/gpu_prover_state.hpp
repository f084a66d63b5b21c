#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_PROVER_STATE_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_PROVER_STATE_HPP_

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_data.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/prover_context.hpp"

namespace libsnark {

/// The GPU working sets of a prover context on one device: the witness map's and one per query, each query
/// with its own stream. Built on the calling thread's current device; every proof of the context on that
/// device sizes them again, which allocates only what an earlier proof did not (the buffers only grow), and
/// fills them anew. Owns everything; destroying it releases all device and pinned memory and the streams.
struct GpuProverState {
    using FieldT = libff::mcl_bn128_Fr;
    template <typename T>
    using QueryData = libff::GpuMclData<T, FieldT, typename libff::gpu_mcl_group<T>::device_type>;

    explicit GpuProverState(int device_) : device(device_) {}
    GpuProverState(const GpuProverState&) = delete;
    GpuProverState& operator=(const GpuProverState&) = delete;

    /// The CUDA device that holds everything below.
    const int device;
    GpuData<FieldT> witness_map;
    QueryData<libff::mcl_bn128_G1> a_query;
    QueryData<libff::mcl_bn128_G1> h_query;
    QueryData<libff::mcl_bn128_G2> b_query;
    QueryData<libff::mcl_bn128_G1> l_query;
};

}  // namespace libsnark

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_PROVER_STATE_HPP_
