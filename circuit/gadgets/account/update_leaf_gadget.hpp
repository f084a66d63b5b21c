#ifndef CIRCUIT_GADGETS_ACCOUNT_UPDATE_LEAF_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_UPDATE_LEAF_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/gadgets/merkle/merkle_path_authenticator_4.hpp"
#include "circuit/gadgets/merkle/merkle_path_compute_4.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace pelm {

/// The hash of a balance leaf (the balance alone) and of an account leaf (owner, public key x and y,
/// nonce, balances root).
using BalanceLeafHashT = ethsnarks::Poseidon_gadget_T<5u, 1u, 6u, 52u, 1u, 1u, true>;
using AccountLeafHashT = ethsnarks::Poseidon_gadget_T<6u, 1u, 6u, 52u, 5u, 1u, true>;

/// What the balance and account update gadgets share: one leaf of a quaternary tree of `depth` levels
/// changes from the hash of the state before to the hash of the state after. The leaf before must lie on
/// `proof` under the root before (constrained); the root after is computed along the same proof and
/// address, so it is the root of the tree in which only this leaf changed.
///
/// Allocates, in order: `leafBefore`'s variables, `leafAfter`'s, the 3 × depth `proof` variables, the
/// levels of `proofVerifierBefore` from the leaf up, then those of `rootCalculatorAfter`.
///
/// The hashers borrow their constraints through their own addresses, so the gadget is neither copyable
/// nor movable: owners hold it in place (std::unique_ptr, a deque, a member of an object that stays put).
template <typename LeafHashT, unsigned depth>
class UpdateLeafGadget : public GadgetT {
  public:
    static constexpr std::size_t proofSiblings = 3 * depth;

    LeafHashT leafBefore;
    LeafHashT leafAfter;
    VariableArrayT proof;
    merkle_path_authenticator_4<MerkleNodeHashT> proofVerifierBefore;
    merkle_path_compute_4<MerkleNodeHashT> rootCalculatorAfter;

    UpdateLeafGadget(const UpdateLeafGadget&) = delete;
    UpdateLeafGadget& operator=(const UpdateLeafGadget&) = delete;
    UpdateLeafGadget(UpdateLeafGadget&&) = delete;
    UpdateLeafGadget& operator=(UpdateLeafGadget&&) = delete;
    ~UpdateLeafGadget() = default;

    /// The root after the change, computed here and compared with nothing: callers chain it.
    const VariableT& result() const { return rootCalculatorAfter.result(); }

    /// `leafBefore`'s, `leafAfter`'s, `proofVerifierBefore`'s (its levels, then computed root × 1 = root
    /// before), then `rootCalculatorAfter`'s levels.
    void generate_r1cs_constraints() {
        leafBefore.generate_r1cs_constraints();
        leafAfter.generate_r1cs_constraints();
        proofVerifierBefore.generate_r1cs_constraints();
        rootCalculatorAfter.generate_r1cs_constraints();
    }

  protected:
    /// `addressBits`: 2 × depth bits, least significant first; another count fails the path gadget's
    /// "Check Failed" report (std::logic_error) once the leaf hashers and the proof are allocated.
    UpdateLeafGadget(ProtoboardT& pb, const VariableT& rootBefore, const VariableArrayT& addressBits,
                     const VariableArrayT& leafBeforeInputs, const VariableArrayT& leafAfterInputs,
                     const std::string& annotation_prefix)
        : GadgetT(pb, annotation_prefix),
          leafBefore(pb, leafBeforeInputs, ""),
          leafAfter(pb, leafAfterInputs, ""),
          proof(allocateProof(pb)),
          proofVerifierBefore(pb, depth, addressBits, leafBefore.result(), rootBefore, proof, ""),
          rootCalculatorAfter(pb, depth, addressBits, leafAfter.result(), proof, "") {}

    /// The leaf hashes, the record's siblings into `proof`, then both paths. A record whose proof does not
    /// hold exactly `proofSiblings` entries throws libsnark::WitnessError naming `gadgetName` before any
    /// value is written. The leaf states and the root before must hold their values.
    void generate_path_witness(const Proof& recordProof, const char* gadgetName) {
        if (recordProof.data.size() != proofSiblings) {
            throw libsnark::WitnessError(std::string(gadgetName) + ": expected " +
                                         std::to_string(proofSiblings) + " proof siblings, got " +
                                         std::to_string(recordProof.data.size()));
        }
        leafBefore.generate_r1cs_witness();
        leafAfter.generate_r1cs_witness();
        for (std::size_t i = 0; i < proofSiblings; ++i) {
            pb.val(proof[i]) = recordProof.data[i];
        }
        proofVerifierBefore.generate_r1cs_witness();
        rootCalculatorAfter.generate_r1cs_witness();
    }

  private:
    static VariableArrayT allocateProof(ProtoboardT& pb) {
        VariableArrayT siblings;
        siblings.allocate(pb, proofSiblings);
        return siblings;
    }
};

extern template class UpdateLeafGadget<BalanceLeafHashT, 8>;
extern template class UpdateLeafGadget<AccountLeafHashT, 16>;

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_UPDATE_LEAF_GADGET_HPP_
