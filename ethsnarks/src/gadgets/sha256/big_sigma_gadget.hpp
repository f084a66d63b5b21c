#ifndef ETHSNARKS_GADGETS_SHA256_BIG_SIGMA_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_BIG_SIGMA_GADGET_HPP_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ethsnarks/src/gadgets/sha256/xor3_gadget.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

/// Σ of a round: ROTR^r1(w) ⊕ ROTR^r2(w) ⊕ ROTR^r3(w) on a 32-bit word given as bit combinations (bit j at
/// element j; constants allowed), packed into `result`. Σ0 is (2, 13, 22), Σ1 (6, 11, 25). Allocates the 32
/// result bits, then 32 intermediates: 64 variables, 65 constraints. The packed result is given by the
/// caller. Copies share the sub-gadgets.
template <typename FieldT>
class big_sigma_gadget : public gadget<FieldT> {
  public:
    pb_linear_combination_array<FieldT> word_bits;
    pb_variable<FieldT> result;
    pb_variable_array<FieldT> result_bits;
    std::vector<std::shared_ptr<XOR3_gadget<FieldT>>> xor_gadgets;
    std::shared_ptr<packing_gadget<FieldT>> packer;

    /// `word` has 32 entries and the rotations are below 32 (process-ending checks).
    big_sigma_gadget(protoboard<FieldT>& pb, const pb_linear_combination_array<FieldT>& word,
                     const pb_variable<FieldT>& result, uint64_t rot1, uint64_t rot2, uint64_t rot3,
                     const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), word_bits(word), result(result) {
        libff::enforce_invariant(word.size() == 32, "word.size() == 32");
        libff::enforce_invariant(rot1 < 32 && rot2 < 32 && rot3 < 32, "rotations below 32");
        result_bits.allocate(pb, 32);
        xor_gadgets.reserve(32);
        for (uint64_t i = 0; i < 32; ++i) {
            xor_gadgets.push_back(std::make_shared<XOR3_gadget<FieldT>>(
                pb, word_bits[(i + rot1) % 32], word_bits[(i + rot2) % 32], word_bits[(i + rot3) % 32], false,
                result_bits[i], ""));
        }
        packer = std::make_shared<packing_gadget<FieldT>>(pb, result_bits, result, "");
    }

    /// The 32 XOR constraints in bit order, then the packing without booleanity.
    void generate_r1cs_constraints() {
        for (const auto& xor_gadget : xor_gadgets) {
            xor_gadget->generate_r1cs_constraints();
        }
        packer->generate_r1cs_constraints(false);
    }

    /// The result bits from the word's values, then the packed result.
    void generate_r1cs_witness() {
        for (const auto& xor_gadget : xor_gadgets) {
            xor_gadget->generate_r1cs_witness();
        }
        packer->generate_r1cs_witness_from_bits();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_BIG_SIGMA_GADGET_HPP_
