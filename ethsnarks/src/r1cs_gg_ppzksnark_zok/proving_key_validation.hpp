#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"

// Checks of proving keys that come from outside before they are written in our format, of everything a
// key made by a generator satisfies:
// - alpha_g1, beta_g1, beta_g2, delta_g1 and delta_g2 are not the zero point (each is a non-zero secret
//   times a generator);
// - the queries agree in size: A_query covers every variable (the constant one first, so at least one),
//   B_query has the same domain size, and L_query holds a point per variable beyond the constant one and
//   the primary inputs, so it is no longer than A_query's variables less one (the difference being the
//   key's input count);
// - the sparse queries keep their invariants (as many values as indices, indices strictly increasing and
//   below the domain size);
// - every point passes the curve checks of point_validation.hpp.
// H_query's length depends on the domain the key was made for, which the key does not record.

namespace ethsnarks {

/// Throws std::runtime_error "proving key, <member>: <fault>" for the first fault found (a list's points
/// as "<member> point <i>"). Needs the curve set-up; reads only; the point checks run on the OpenMP team.
void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk);
void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_VALIDATION_HPP_
