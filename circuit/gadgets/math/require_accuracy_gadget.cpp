/*
 * Bounds a rounded value from both sides: value ≤ exactValue, and exactValue · numerator ≤ value ·
 * denominator. The value is range-checked into maxNumBits bits so that both comparisons see
 * bounded integers. Each product lives in its own variable, tied by one multiplication constraint,
 * and a second RequireLeqGadget compares the two products over the wider width.
 */
#include "circuit/gadgets/math/require_accuracy_gadget.hpp"

#include "circuit/gadgets/math/range_check_witness.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

namespace {

// Room for the product of a maxNumBits-bit value with an accuracy factor below 2^32.
constexpr unsigned int kFactorBits = 32;

}  // namespace

RequireAccuracyGadget::RequireAccuracyGadget(ProtoboardT& pb, const VariableT& value,
                                             const VariableT& exactValue, const Accuracy& accuracy,
                                             unsigned int maxNumBits, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      valueRange(pb, value, maxNumBits, ""),
      exactValue(exactValue),
      accuracy(accuracy),
      requireLeq(pb, value, exactValue, maxNumBits, ""),
      scaledExact(ethsnarks::make_variable(pb, "")),
      scaledValue(ethsnarks::make_variable(pb, "")),
      requireAccuracy(pb, scaledExact, scaledValue, maxNumBits + kFactorBits, "") {}

void RequireAccuracyGadget::generate_r1cs_constraints() {
    // true adds the booleanity of each bit; without it the packing alone would not bound the
    // value.
    valueRange.generate_r1cs_constraints(true);
    requireLeq.generate_r1cs_constraints();
    // scaledExact = exactValue · numerator. For example, numerator 999, denominator 1000 and
    // exactValue 1000 give 999000, so value must be at least 999 (999 · 1000 = 999000).
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
        exactValue, LinearCombinationT(FieldT(accuracy.numerator)), scaledExact));
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
        valueRange.packed, LinearCombinationT(FieldT(accuracy.denominator)), scaledValue));
    requireAccuracy.generate_r1cs_constraints();
}

void RequireAccuracyGadget::generate_r1cs_witness() {
    // Filled first, so an over-wide value throws before any product or comparison variable is
    // written.
    fillRangeCheck(valueRange, "RequireAccuracyGadget: the value is too wide");
    requireLeq.generate_r1cs_witness();
    // These products are field products. They equal the integer products only because both stay
    // below 2^(maxNumBits + 32), far under the field size.
    pb.val(scaledExact) = pb.val(exactValue) * FieldT(accuracy.numerator);
    pb.val(scaledValue) = pb.val(valueRange.packed) * FieldT(accuracy.denominator);
    requireAccuracy.generate_r1cs_witness();
}

}  // namespace pelm
