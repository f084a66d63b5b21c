#ifndef CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_COMPUTE_4_HPP_
#define CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_COMPUTE_4_HPP_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "circuit/gadgets/merkle/merkle_path_selector_4.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

/// The hash of an inner node of the account and balance trees: width-5 Poseidon of its four children.
using MerkleNodeHashT = ethsnarks::Poseidon_gadget_T<5u, 1u, 6u, 52u, 4u, 1u, true>;

/// The root of a quaternary Merkle tree of `in_depth` levels computed from a leaf and its path. Level 0
/// is the leaf level; level i places its node by address bits 2i and 2i + 1 (least significant first) and
/// hashes the four children in position order with a HashT over four inputs. The path holds 3 × depth
/// siblings, level-major, each level's three in ascending position.
///
/// Allocates, level by level from the leaf up, the selector's eight variables and then the hasher's own;
/// nothing of its own. The path variables and the leaf must hold their values before the witness runs.
///
/// The hashers borrow their constraints through their own addresses, so they live in a deque that never
/// moves them, and the gadget itself is neither copyable nor movable: owners hold it in place (a member of
/// an object that does not move, a std::unique_ptr, a deque).
template <typename HashT>
class merkle_path_compute_4 : public GadgetT {
  public:
    std::vector<merkle_path_selector_4> m_selectors;
    std::deque<HashT> m_hashers;

    /// `in_address_bits` must hold exactly 2 × `in_depth` bits, else a "Check Failed" report
    /// (std::logic_error) before anything is allocated. `path` must hold 3 × `in_depth` variables (the
    /// callers' own layout; not checked).
    merkle_path_compute_4(ProtoboardT& pb, uint64_t in_depth, const VariableArrayT& in_address_bits,
                          VariableT leaf, const VariableArrayT& path, const std::string& annotation_prefix)
        : GadgetT(pb, annotation_prefix) {
        CHECK_OP(in_address_bits.size(), ==, in_depth * 2) << "invalid inpuot address length";
        m_selectors.reserve(in_depth);
        for (uint64_t i = 0; i < in_depth; ++i) {
            const std::vector<VariableT> sideNodes{path[3 * i], path[3 * i + 1], path[3 * i + 2]};
            const VariableT input = i == 0 ? leaf : m_hashers.back().result();
            m_selectors.emplace_back(pb, input, sideNodes, in_address_bits[2 * i], in_address_bits[2 * i + 1],
                                     "");
            m_hashers.emplace_back(pb, m_selectors.back().children(), "");
        }
    }

    merkle_path_compute_4(const merkle_path_compute_4&) = delete;
    merkle_path_compute_4& operator=(const merkle_path_compute_4&) = delete;
    merkle_path_compute_4(merkle_path_compute_4&&) = delete;
    merkle_path_compute_4& operator=(merkle_path_compute_4&&) = delete;
    ~merkle_path_compute_4() = default;

    /// The computed root: the last hasher's output. A gadget of no levels has none: a "Check Failed"
    /// report (std::logic_error).
    const VariableT& result() const {
        CHECK_OP(0, <, m_hashers.size()) << "invalid `m_hasers` array length";
        return m_hashers.back().result();
    }

    /// Per level from the leaf up: the selector's eight constraints, then the hasher's borrowed ones.
    void generate_r1cs_constraints() {
        for (size_t i = 0; i < m_hashers.size(); ++i) {
            m_selectors[i].generate_r1cs_constraints();
            m_hashers[i].generate_r1cs_constraints();
        }
    }

    /// Per level from the leaf up: the selector's witness, then the hasher's.
    void generate_r1cs_witness() {
        for (size_t i = 0; i < m_hashers.size(); ++i) {
            m_selectors[i].generate_r1cs_witness();
            m_hashers[i].generate_r1cs_witness();
        }
    }
};

extern template class merkle_path_compute_4<MerkleNodeHashT>;

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_COMPUTE_4_HPP_
