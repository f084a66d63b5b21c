#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_VALIDATION_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_VALIDATION_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

// Checks of a verification key from outside before proofs are verified with it, of everything a key
// made by a generator satisfies: alpha_g1, beta_g2, gamma_g2 and delta_g2 are not the zero point (with a
// zero gamma or delta the pairing equation no longer binds the inputs or C, and any input would verify);
// the input terms hold a point at every position 0 .. input count - 1, the input count being their
// domain size; every point passes the curve checks of point_validation.hpp.

namespace ethsnarks {

/// Throws std::runtime_error "verification key, <member>: <fault>" for the first fault found. Needs the
/// curve set-up; reads only.
void validate_verification_key(
    const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_VALIDATION_HPP_
