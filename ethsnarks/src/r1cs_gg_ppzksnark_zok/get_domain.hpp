#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GET_DOMAIN_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GET_DOMAIN_HPP_

#include <memory>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"

namespace ethsnarks {

/// The prover's FFT domain for the constraint system of `pb`: its size m is the smallest power of two
/// strictly greater than primary_input_size + the number of constraints (so one row per constraint and the
/// inputs' rows fit). `config.fft` exactly "basic_radix2" gives a basic radix-2 domain, anything else the
/// staged (recursive) domain built with `config`'s radixes and smt, which is the only kind the GPU witness
/// map can run. `pk` is not read. The domain prints its stage lines while it is built.
/// Failure: the domain constructors' exceptions pass through (libfqfft::InvalidSizeException "recursive():
/// expected m > 1" for an empty system, libfqfft::DomainSizeException above 2^28 points,
/// std::invalid_argument for unusable leading radixes).
std::shared_ptr<libfqfft::evaluation_domain<FieldT>> get_domain(
    ProtoboardT& pb, const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk,
    const libsnark::Config& config);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GET_DOMAIN_HPP_
