#ifndef ETHSNARKS_GADGETS_SHA256_SMALL_SIGMA_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_SMALL_SIGMA_GADGET_HPP_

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

/// σ of the message schedule: ROTR^r1(w) ⊕ ROTR^r2(w) ⊕ SHR^s(w) on a 32-bit word given as bits (bit j at
/// element j), packed into `result`. σ0 is (7, 18, 3), σ1 (17, 19, 10). Allocates the 32 result bits, then
/// one intermediate per bit whose shifted input lies inside the word: 64 − s variables, 65 − s constraints.
/// The packed result is given by the caller. Copies share the sub-gadgets.
template <typename FieldT>
class small_sigma_gadget : public gadget<FieldT> {
  public:
    pb_variable_array<FieldT> word_bits;
    pb_variable<FieldT> result;
    pb_variable_array<FieldT> result_bits;
    std::vector<std::shared_ptr<XOR3_gadget<FieldT>>> xor_gadgets;
    std::shared_ptr<packing_gadget<FieldT>> packer;

    /// `word` has 32 entries, the rotations and the shift are below 32 (process-ending checks).
    small_sigma_gadget(protoboard<FieldT>& pb, const pb_variable_array<FieldT>& word,
                       const pb_variable<FieldT>& result, uint64_t rot1, uint64_t rot2, uint64_t shift,
                       const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), word_bits(word), result(result) {
        libff::enforce_invariant(word.size() == 32, "word.size() == 32");
        libff::enforce_invariant(rot1 < 32 && rot2 < 32 && shift < 32, "rotations and shift below 32");
        result_bits.allocate(pb, 32);
        xor_gadgets.reserve(32);
        for (uint64_t i = 0; i < 32; ++i) {
            const bool shifted_out = i + shift >= 32;
            xor_gadgets.push_back(std::make_shared<XOR3_gadget<FieldT>>(
                pb, word_bits[(i + rot1) % 32], word_bits[(i + rot2) % 32],
                shifted_out ? pb_variable<FieldT>(0) : word_bits[i + shift], shifted_out, result_bits[i],
                ""));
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

#endif  // ETHSNARKS_GADGETS_SHA256_SMALL_SIGMA_GADGET_HPP_
