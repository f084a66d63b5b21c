#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROCESSED_VERIFICATION_KEY_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROCESSED_VERIFICATION_KEY_HPP_

#include "libsnark/common/data_structures/accumulator_vector.hpp"

namespace libsnark {

// The verification key prepared for the verifier: gamma_g2 and delta_g2 as pairing precomputations
// (point and line coefficients, owned here), the other members copied. A plain value that copies
// deeply.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_processed_verification_key {
    typename ppT::G1_type alpha_g1;
    typename ppT::G2_type beta_g2;
    typename ppT::G2_precomp_type gamma_g2_precomp;
    typename ppT::G2_precomp_type delta_g2_precomp;
    accumulator_vector<typename ppT::G1_type> gamma_ABC_g1;
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROCESSED_VERIFICATION_KEY_HPP_
