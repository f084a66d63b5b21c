#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"

// Checks of proving keys that come from outside before they are written in our format: every G1 point
// must lie on the curve (G1 has cofactor one, so that places it in the prime-order group) and every G2
// point on the twist and in its subgroup of order r (r times the point is zero). Zero points pass. The
// key's points may be in any Jacobian form. The subgroup test costs one 254-bit scalar multiplication per
// G2 point, spread over the OpenMP team.

namespace ethsnarks {

/// Throws std::runtime_error naming the first faulty member (and the position within a list) and the
/// fault ("not on the curve", "not in the subgroup of order r"). Needs the curve set-up; reads only.
void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk);
void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_
