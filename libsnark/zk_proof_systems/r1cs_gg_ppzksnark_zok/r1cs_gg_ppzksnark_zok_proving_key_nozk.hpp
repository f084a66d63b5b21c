#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_NOZK_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_NOZK_HPP_

#include <cstddef>
#include <vector>

#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"

namespace libsnark {

// The proving key as the prover uses it and the proving-key file stores it: the full key without its
// zero A points and without the G1 halves of B. A plain value that owns its vectors and copies deeply;
// default-constructed, every point is as its type's default constructor leaves it and every vector is
// empty with domain size 0.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_proving_key_nozk {
    using G1 = typename ppT::G1_type;
    using G2 = typename ppT::G2_type;

    G1 alpha_g1;
    G1 beta_g1;
    G2 beta_g2;
    G1 delta_g1;
    G2 delta_g2;
    sparse_vector<G1> A_query;
    sparse_vector<G2> B_query;
    std::vector<G1> H_query;
    std::vector<G1> L_query;

    r1cs_gg_ppzksnark_zok_proving_key_nozk() = default;

    // The nozk conversion; the full key is only read. A_query keeps the points of the full A_query that
    // differ from the zero point as group elements, at their positions, with the full length as domain
    // size; B_query keeps the indices, domain size and G2 parts of the full B_query. Every other member
    // is copied. Needs the curve set-up (zero tests compare group elements).
    explicit r1cs_gg_ppzksnark_zok_proving_key_nozk(const r1cs_gg_ppzksnark_zok_proving_key<ppT>& full)
        : alpha_g1(full.alpha_g1),
          beta_g1(full.beta_g1),
          beta_g2(full.beta_g2),
          delta_g1(full.delta_g1),
          delta_g2(full.delta_g2),
          H_query(full.H_query),
          L_query(full.L_query) {
        const G1 zero = G1::zero();
        A_query.domain_size_ = full.A_query.size();
        for (size_t i = 0; i < full.A_query.size(); ++i) {
            if (full.A_query[i] != zero) {
                A_query.indices.push_back(i);
                A_query.values.push_back(full.A_query[i]);
            }
        }
        B_query.domain_size_ = full.B_query.domain_size();
        B_query.indices = full.B_query.indices;
        B_query.values.reserve(full.B_query.values.size());
        for (const auto& kc : full.B_query.values) {
            B_query.values.push_back(kc.g2_part);
        }
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_NOZK_HPP_
