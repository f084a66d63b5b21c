#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_ACCURACY_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_ACCURACY_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/accuracy.hpp"
#include "circuit/gadgets/math/require_leq_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// Requires a rounded value to lie at or below the exact one and within the accuracy of it:
/// value ≤ exactValue and exactValue · numerator ≤ value · denominator, as integers, with value below
/// 2^maxNumBits. exactValue must be below 2^maxNumBits too (its own range check is the caller's). The
/// products are compared over maxNumBits + 32 bits, which holds them for any factor below 2^32. Only
/// constrains.
class RequireAccuracyGadget : public GadgetT {
  public:
    libsnark::dual_variable_gadget<FieldT> valueRange;
    const VariableT exactValue;
    const Accuracy accuracy;
    RequireLeqGadget requireLeq;
    const VariableT scaledExact;
    const VariableT scaledValue;
    RequireLeqGadget requireAccuracy;

    /// maxNumBits + 33 above NUM_BITS_FIELD_CAPACITY fails with a "Check Failed" report
    /// (std::logic_error) after the allocation.
    RequireAccuracyGadget(ProtoboardT& pb, const VariableT& value, const VariableT& exactValue,
                          const Accuracy& accuracy, unsigned int maxNumBits,
                          const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Needs the values of value and exactValue. Throws libsnark::WitnessError when the value does not fit
    /// in maxNumBits bits; a value outside the accuracy leaves the constraints unsatisfied.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_ACCURACY_GADGET_HPP_
