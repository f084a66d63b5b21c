#ifndef PROVER_ENGINE_KEYS_HPP_
#define PROVER_ENGINE_KEYS_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_processed_verification_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

namespace pelm {

/// The Groth16 keys of the engine, over the service's curve: the proving key in the GPU prover's form,
/// the verification key as its files hold it, and the same key made ready for repeated checks.
using ProvingKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;
using VerificationKey = libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>;
using ProcessedVerificationKey =
    libsnark::r1cs_gg_ppzksnark_zok_processed_verification_key<libff::mcl_bn128_pp>;

}  // namespace pelm

#endif  // PROVER_ENGINE_KEYS_HPP_
