#ifndef PROVER_ENGINE_KEYS_HPP_
#define PROVER_ENGINE_KEYS_HPP_

#include <exception>
#include <stdexcept>
#include <string>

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

/// The error of a key file that cannot be read or written: what + " " + path + ": " + cause's text, also
/// logged at ERROR, since a key file is outside input and its fault is an error of the job, not of the
/// process. Thread-safe.
std::runtime_error key_file_error(const std::string& what, const std::string& path,
                                  const std::exception& cause);

/// The verification key held by the key JSON file `path`. Throws the key_file_error "cannot load the
/// verification key" when the file cannot be opened or holds no valid key. Needs the curve set-up;
/// thread-safe.
VerificationKey read_verification_key(const std::string& path);

}  // namespace pelm

#endif  // PROVER_ENGINE_KEYS_HPP_
