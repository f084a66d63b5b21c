#ifndef CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_AUTHENTICATOR_4_HPP_
#define CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_AUTHENTICATOR_4_HPP_

#include <cstdint>
#include <string>

#include "circuit/gadgets/merkle/merkle_path_compute_4.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

/// A merkle_path_compute_4 that also requires the computed root to equal `m_expected_root`, a variable
/// of the caller's. Allocates exactly what the compute gadget allocates. Neither copyable nor movable
/// (see merkle_path_compute_4).
template <typename HashT>
class merkle_path_authenticator_4 : public merkle_path_compute_4<HashT> {
  public:
    const VariableT m_expected_root;

    merkle_path_authenticator_4(ProtoboardT& pb, uint64_t in_depth, const VariableArrayT& in_address_bits,
                                VariableT leaf, const VariableT& expected_root, const VariableArrayT& path,
                                const std::string& annotation_prefix)
        : merkle_path_compute_4<HashT>(pb, in_depth, in_address_bits, leaf, path, annotation_prefix),
          m_expected_root(expected_root) {}

    /// The levels' constraints, then computed root × 1 = expected root as the last one: a path that
    /// leads elsewhere leaves only that constraint unsatisfied.
    void generate_r1cs_constraints() {
        merkle_path_compute_4<HashT>::generate_r1cs_constraints();
        this->pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(this->result(), FieldT::one(), m_expected_root));
    }
};

extern template class merkle_path_authenticator_4<MerkleNodeHashT>;

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_AUTHENTICATOR_4_HPP_
