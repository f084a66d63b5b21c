/*
 * Computes k·P for a variable point P and a scalar given as bits, least significant first, by
 * double-and-add. Doubler i − 1 yields 2^i·P. ConditionalPoint i picks that point or the identity
 * according to bit i, and the adders accumulate the picks. Witness generation runs doublers, then
 * conditionals, then adders, because each group reads the one before.
 */
#include "ethsnarks/src/jubjub/scalar_mult.hpp"

#include "libff/common/invariant.hpp"

namespace ethsnarks {
namespace jubjub {

ScalarMult::ScalarMult(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                       const VariableArrayT& in_scalar, const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix) {
    // At least two bits are needed so that at least one adder exists to hold the result.
    libff::enforce_invariant(in_scalar.size() > 1, "in_scalar.size() > 1");
    const size_t n = in_scalar.size();
    doublers.reserve(n - 1);
    conditionals.reserve(n);
    adders.reserve(n - 1);

    // Bit 0 selects P itself, which needs no doubler.
    conditionals.emplace_back(pb, x, y, in_scalar[0], "");
    for (size_t i = 1; i < n; ++i) {
        if (i == 1) {
            doublers.emplace_back(pb, params, x, y, "");
        } else {
            doublers.emplace_back(pb, params, doublers.back().result_x(), doublers.back().result_y(), "");
        }
        // For bits 1, 0, 1 (k = 5), the conditionals give P, the identity and 4P. The adders then
        // give P + identity = P and P + 4P = 5P.
        conditionals.emplace_back(pb, doublers.back().result_x(), doublers.back().result_y(), in_scalar[i],
                                  "");
        if (i == 1) {
            adders.emplace_back(pb, params, conditionals[0].result_x(), conditionals[0].result_y(),
                                conditionals[1].result_x(), conditionals[1].result_y(), "");
        } else {
            adders.emplace_back(pb, params, adders.back().result_x(), adders.back().result_y(),
                                conditionals[i].result_x(), conditionals[i].result_y(), "");
        }
    }
}

void ScalarMult::generate_r1cs_constraints() {
    for (PointDoubler& doubler : doublers) {
        doubler.generate_r1cs_constraints();
    }
    for (ConditionalPoint& conditional : conditionals) {
        conditional.generate_r1cs_constraints();
    }
    for (PointAdder& adder : adders) {
        adder.generate_r1cs_constraints();
    }
}

// Conditionals need the doubled points, and adders need the conditionals' outputs, so these loops
// must stay in this order.
void ScalarMult::generate_r1cs_witness() {
    for (PointDoubler& doubler : doublers) {
        doubler.generate_r1cs_witness();
    }
    for (ConditionalPoint& conditional : conditionals) {
        conditional.generate_r1cs_witness();
    }
    for (PointAdder& adder : adders) {
        adder.generate_r1cs_witness();
    }
}

}  // namespace jubjub
}  // namespace ethsnarks
