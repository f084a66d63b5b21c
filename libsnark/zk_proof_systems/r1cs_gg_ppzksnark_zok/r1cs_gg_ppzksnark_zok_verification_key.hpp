#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_HPP_

#include "libsnark/common/data_structures/accumulator_vector.hpp"

namespace libsnark {

// The Groth16 verification key. gamma_ABC_g1 holds the constant-one term and the input terms at
// positions 0 .. num_inputs - 1 with domain size num_inputs. A plain value that copies deeply;
// default-constructed, every point is as its type's default constructor leaves it.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_verification_key {
    using G1 = typename ppT::G1_type;
    using G2 = typename ppT::G2_type;

    G1 alpha_g1;
    G2 beta_g2;
    G2 gamma_g2;
    G2 delta_g2;
    accumulator_vector<G1> gamma_ABC_g1;
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFICATION_KEY_HPP_
