#ifndef CIRCUIT_GADGETS_MATH_INT2_INDEX_ARRAY_EXPANDER_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_INT2_INDEX_ARRAY_EXPANDER_GADGET_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/unsafe_add_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Turns a small number into a one-hot bit array: bit i is 1 exactly when the value equals i, for i below
/// `maxBits`, and exactly one bit must be set, so the value must lie in 0 to maxBits − 1. A value outside
/// sets no bit and leaves the final requirement unsatisfied (the witness still completes).
///
/// Allocates, for i = 0 to maxBits − 1 in turn, the equality with the constant i (4 variables) and the
/// running sum of the bits so far (1): 5 × maxBits variables. Constraints: each equality (6) and running
/// sum (1) in turn, then sum × 1 = one: 7 × maxBits + 1. Holds `constants` by reference (it must outlive
/// the gadget); copies share every variable.
class Int2IndexArrayExpanderGadget : public GadgetT {
  public:
    const Constants& constants;
    std::vector<EqualGadget> equals;
    std::vector<UnsafeAddGadget> sums;
    VariableArrayT _result;

    /// `maxBits` above the number of small constants (11) is a programming error: a "Check Failed" report
    /// (std::logic_error) before anything is allocated.
    Int2IndexArrayExpanderGadget(ProtoboardT& pb, const Constants& constants, const VariableT& value,
                                 size_t maxBits, const std::string& annotation_prefix);

    /// The one-hot bits, bit i for value i.
    const VariableArrayT& result() const { return _result; }

    void generate_r1cs_constraints();

    /// Needs the value of `value`.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_INT2_INDEX_ARRAY_EXPANDER_GADGET_HPP_
