#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_HPP_

#include <vector>

#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/knowledge_commitment/knowledge_commitment.hpp"

namespace libsnark {

// The full Groth16 proving key as the key generator produces it, for a constraint system of
// num_variables variables (num_inputs of them primary inputs) over a domain of size m. A plain value
// that owns its vectors and copies deeply; default-constructed, every point is as its type's default
// constructor leaves it and every vector is empty.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_proving_key {
    using G1 = typename ppT::G1_type;
    using G2 = typename ppT::G2_type;

    G1 alpha_g1;
    G1 beta_g1;
    G2 beta_g2;
    G1 delta_g1;
    G2 delta_g2;
    // One point per variable 0..num_variables (the constant one first), the zero point where the
    // variable's A-polynomial vanishes.
    std::vector<G1> A_query;
    // The non-zero B-polynomial values in G2 and in G1; domain size num_variables + 1.
    sparse_vector<knowledge_commitment<G2, G1>> B_query;
    // One point per power t^0 .. t^(m-2), scaled by Z(t)/delta.
    std::vector<G1> H_query;
    // One point per witness variable num_inputs+1 .. num_variables.
    std::vector<G1> L_query;
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_HPP_
