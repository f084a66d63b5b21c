#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROOF_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROOF_HPP_

#include <vector>

namespace libsnark {

// The values of the primary-input variables 1 .. num_inputs, in order.
template <typename ppT>
using r1cs_gg_ppzksnark_zok_primary_input = std::vector<typename ppT::Fp_type>;

// A Groth16 proof. A plain value; default-constructed, every point is as its type's default constructor
// leaves it.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_proof {
    typename ppT::G1_type A_g1;
    typename ppT::G2_type B_g2;
    typename ppT::G1_type C_g1;

    // Each of the three points satisfies its curve equation; a zero point does. No subgroup check.
    // Needs the curve set-up.
    bool is_well_formed() const {
        return A_g1.is_well_formed() && B_g2.is_well_formed() && C_g1.is_well_formed();
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROOF_HPP_
