/*
 * Turns a float's bits into its field value. The constructor allocates the bits, the running
 * partial values and, for each exponent bit, a base power and a ternary that picks either that
 * power or one. Constraints and witness then build the mantissa by doubling and multiply in each
 * selected power.
 */
#include "circuit/gadgets/float_gadget.hpp"

#include <cstddef>

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

FloatGadget::FloatGadget(ProtoboardT& pb, const Constants& constants, const FloatEncoding& floatEncoding,
                         const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), constants(constants), floatEncoding(floatEncoding) {
    const size_t E = floatEncoding.numBitsExponent;
    const size_t M = floatEncoding.numBitsMantissa;
    f.allocate(pb, E + M, "");
    for (size_t i = 0; i < E + M; ++i) {
        values.push_back(ethsnarks::make_variable(pb, ""));
    }
    multipliers.reserve(E);
    for (size_t k = 0; k < E; ++k) {
        baseMultipliers.push_back(ethsnarks::make_variable(pb, ""));
        // Each exponent bit chooses between its base power and constants.one, so a clear bit
        // multiplies the value by one.
        multipliers.emplace_back(pb, f[M + k], baseMultipliers[k], constants.one, "");
    }
}

void FloatGadget::generate_r1cs_constraints() {
    const size_t E = floatEncoding.numBitsExponent;
    const size_t M = floatEncoding.numBitsMantissa;
    const LinearCombinationT one(FieldT::one());
    for (const VariableT& bit : f) {
        libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, bit);
    }
    // values[0] starts from the mantissa's top bit, and each later step doubles the value and adds
    // the next lower bit. With M = 3 and bits f0 = 1, f1 = 0, f2 = 1, the values run 1, 2, 5.
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(f[M - 1], one, values[0]));
    for (size_t i = 1; i < M; ++i) {
        pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
            LinearCombinationT(values[i - 1]) * FieldT(2) + LinearCombinationT(f[M - 1 - i]), one,
            values[i]));
    }
    for (size_t k = 0; k < E; ++k) {
        const size_t j = M + k;
        // The powers are base^(2^k), found by repeated squaring from the constant base at k = 0;
        // with base 10 they run 10, 100, 10000.
        if (k == 0) {
            pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
                LinearCombinationT(FieldT(floatEncoding.exponentBase)), one, baseMultipliers[0]));
        } else {
            pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
                baseMultipliers[k - 1], baseMultipliers[k - 1], baseMultipliers[k]));
        }
        multipliers[k].generate_r1cs_constraints(true);
        // Each exponent step multiplies the previous value by its selection, starting from the
        // mantissa in values[M − 1]. For example, mantissa 5 with both of two exponent bits set
        // and base 10 gives 5·10·100 = 5000.
        pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(values[j - 1], multipliers[k].result(), values[j]));
    }
}

void FloatGadget::generate_r1cs_witness(const FieldT& encoded) {
    const size_t E = floatEncoding.numBitsExponent;
    const size_t M = floatEncoding.numBitsMantissa;
    f.fill_with_bits_of_field_element(pb, encoded);
    pb.val(values[0]) = pb.val(f[M - 1]);
    for (size_t i = 1; i < M; ++i) {
        pb.val(values[i]) = FieldT(2) * pb.val(values[i - 1]) + pb.val(f[M - 1 - i]);
    }
    for (size_t k = 0; k < E; ++k) {
        const size_t j = M + k;
        pb.val(baseMultipliers[k]) =
            k == 0 ? FieldT(floatEncoding.exponentBase) : pb.val(baseMultipliers[k - 1]).squared();
        multipliers[k].generate_r1cs_witness();
        pb.val(values[j]) = pb.val(values[j - 1]) * pb.val(multipliers[k].result());
    }
}

}  // namespace pelm
