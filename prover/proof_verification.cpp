/*
 * Parses a proof JSON text into its public input and proof, then passes both with a processed
 * verification key to libsnark's strong online verifier over mcl_bn128.
 */
#include "prover/proof_verification.hpp"

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"

namespace pelm {

bool proof_verifies(const ProcessedVerificationKey& pvk, const std::string& proof_json) {
    const auto input_and_proof = ethsnarks::proof_from_json(nlohmann::json::parse(proof_json));
    return libsnark::r1cs_gg_ppzksnark_zok_online_verifier_strong_IC<libff::mcl_bn128_pp>(
        pvk, input_and_proof.first, input_and_proof.second);
}

}  // namespace pelm
