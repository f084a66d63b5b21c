#ifndef ETHSNARKS_GADGETS_SHA256_LASTBITS_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_LASTBITS_GADGET_HPP_

#include <cstdint>
#include <memory>
#include <string>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

/// Reduction modulo 2^32: `sum` (at most `sum_width` bits) is unpacked into the 32 `result_bits` followed
/// by `sum_width` − 32 overflow bits allocated here, all constrained to be bits, and `result` is the
/// packing of the low 32. Sum, result and result bits are given by the caller. `sum_width` − 32 variables,
/// `sum_width` + 2 constraints. Copies share the packers.
template <typename FieldT>
class lastbits_gadget : public gadget<FieldT> {
  public:
    pb_variable<FieldT> sum;
    uint64_t sum_width;
    pb_variable<FieldT> result;
    pb_linear_combination_array<FieldT> result_bits;
    pb_linear_combination_array<FieldT> all_bits;
    std::shared_ptr<packing_gadget<FieldT>> sum_unpacker;
    std::shared_ptr<packing_gadget<FieldT>> result_packer;

    /// `result_bits` has 32 entries and `sum_width` lies in 32..63 (process-ending checks), far below the
    /// field's bit length, so the unpacking is unique.
    lastbits_gadget(protoboard<FieldT>& pb, const pb_variable<FieldT>& sum, uint64_t sum_width,
                    const pb_variable<FieldT>& result, const pb_linear_combination_array<FieldT>& result_bits,
                    const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix),
          sum(sum),
          sum_width(sum_width),
          result(result),
          result_bits(result_bits),
          all_bits(result_bits) {
        libff::enforce_invariant(result_bits.size() == 32, "result_bits.size() == 32");
        libff::enforce_invariant(sum_width >= 32 && sum_width < 64, "32 <= sum_width < 64");
        all_bits.reserve(sum_width);
        for (uint64_t i = 32; i < sum_width; ++i) {
            pb_variable<FieldT> overflow;
            overflow.allocate(pb);
            all_bits.emplace_back(overflow);
        }
        sum_unpacker = std::make_shared<packing_gadget<FieldT>>(pb, all_bits, sum, "");
        result_packer = std::make_shared<packing_gadget<FieldT>>(pb, result_bits, result, "");
    }

    /// The unpacking of the sum with booleanity (1 + `sum_width`), then the packing of the result (1).
    void generate_r1cs_constraints() {
        sum_unpacker->generate_r1cs_constraints(true);
        result_packer->generate_r1cs_constraints(false);
    }

    /// All bits from the value of `sum`, then `result` from the low 32. Throws WitnessError when the sum
    /// is wider than `sum_width` bits (some input was not a bit).
    void generate_r1cs_witness() {
        sum_unpacker->generate_r1cs_witness_from_packed();
        result_packer->generate_r1cs_witness_from_bits();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_LASTBITS_GADGET_HPP_
